-- Only one unsubmitted return of subcontract material at a time: the database refuses a
-- second one, also when two clients generate theirs at once.
CREATE UNIQUE INDEX UX_inv_mtm_open_sc_return ON inv_material_transactions_main (OPERATE_TYPE)
  WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'SCINSUBITEM' AND CUR_STATE = 'NEW';
