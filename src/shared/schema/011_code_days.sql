-- The highest counter each kind of document issued on each day. The rule row keeps only the
-- latest day's counter; a session whose date lies behind it (a client lagging behind
-- midnight, a date moved back) goes on from this row, so that no code is issued twice.
CREATE TABLE tblcode_day (
  kind INTEGER NOT NULL,
  code_day TIMESTAMP NOT NULL,
  last_num INTEGER NOT NULL,
  PRIMARY KEY (kind, code_day)
);
