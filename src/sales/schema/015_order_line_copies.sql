-- The copy of an order's lines taken when the order is sent back to its input department for
-- editing (read by the queries of orders sent back). The copied columns are as wide as those
-- of OM_So_Lines: item code (30), name (50), unit (30). BACK_DATE is when the copy was taken.
CREATE TABLE OM_So_Lines_BACK (
  id INTEGER NOT NULL PRIMARY KEY,
  HEADER_ID INTEGER,
  line_ID INTEGER,
  INV_ITEM_ID INTEGER,
  INV_ITEM_CODE VARCHAR(30),
  INV_ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(30),
  ORDER_QUANTITY DOUBLE PRECISION DEFAULT 0,
  UNIT_PRICE DOUBLE PRECISION,
  UNIT_PRICE_NoTax DOUBLE PRECISION,
  REQUESTED_DATE_CUR TIMESTAMP,
  BACK_DATE TIMESTAMP
);
CREATE INDEX IX_OM_So_Lines_BACK_header ON OM_So_Lines_BACK (HEADER_ID);
