-- Order lines the customers' own systems exchange with ours: the customer's order line, our
-- line that serves it and the progress each side reports. Filled from outside; the sales
-- follow-up only shows it.
CREATE TABLE CSTSUP_CHGEDATA (
  CSTNO VARCHAR(30) NOT NULL,
  CSTPOLineID INTEGER NOT NULL,
  CSTPOORDERNO VARCHAR(30),
  CST_ITEM_CODE VARCHAR(30),
  ORDER_QUANTITY DOUBLE PRECISION,
  DATE_ORDERED TIMESTAMP,
  REQUESTED_DATE_CUR TIMESTAMP,
  PROMISE_DATE TIMESTAMP,
  SalesAgentName VARCHAR(30),
  VenNO VARCHAR(30),
  VenITEMCODE VARCHAR(30),
  VenSOLineid INTEGER,
  VenFnshSPrcnt DOUBLE PRECISION,
  Ven_STATE VARCHAR(30),
  VenCOMMENT VARCHAR(100),
  CSTOP_STATE VARCHAR(30),
  CSTCOMMENT VARCHAR(100),
  VenOP_STATE VARCHAR(30),
  PRIMARY KEY (CSTNO, CSTPOLineID)
);
