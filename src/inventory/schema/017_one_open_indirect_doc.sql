-- One unposted indirect-material document per direction (issue 'O', return receipt 'I') for the
-- whole company: the database refuses a second one, also when two keepers make theirs at once.
CREATE UNIQUE INDEX UX_inv_mtm_open_fei ON inv_material_transactions_main (OPERATE_TYPE, Transaction_type)
  WHERE OPERATE_TYPE = 'FEI' AND CUR_STATE = 'NEW';
