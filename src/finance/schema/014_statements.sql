-- Lines of the balance sheet and of the income statement: captions, printed line numbers and
-- one formula per amount column. ID orders the lines and is what formulas refer to.
CREATE TABLE FnRT01OUT (
  ID INTEGER NOT NULL PRIMARY KEY,
  zcTatal VARCHAR(30),
  zcLineNum INTEGER,
  zcYearStartNum VARCHAR(200),
  zcCurEndNum VARCHAR(200),
  fzTatal VARCHAR(30),
  fzLineNum INTEGER,
  fzYearStartNum VARCHAR(200),
  fzCurEndNum VARCHAR(200),
  Description VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

CREATE TABLE FnRT02OUT (
  ID INTEGER NOT NULL PRIMARY KEY,
  KmTatal VARCHAR(30),
  LineNum INTEGER,
  MonthNum VARCHAR(200),
  YearNum VARCHAR(200),
  Description VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

-- The statements read one month's balances by year and month at once.
CREATE INDEX IX_FS_finance_YEFSE_period ON FS_finance_YEFSE (year, month);
