-- Only one unposted receipt of a workshop return at a time: the database refuses a second
-- one, also when two clients generate theirs at once.
CREATE UNIQUE INDEX UX_inv_mtm_open_wip_return ON inv_material_transactions_main (OPERATE_TYPE)
  WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'WIBK' AND CUR_STATE = 'NEW';
