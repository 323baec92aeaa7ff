-- The operator's name on an overhead amount (created_by_Name) is as wide as the login name it
-- comes from (50). The table is built anew with the wider column on both databases (SQLite
-- keeps the declared sizes that the column check reads and cannot change a column's type), its
-- rows copied, and its indexes made again.
CREATE TABLE CostShareList_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  ShareBdate TIMESTAMP,
  ShareEdate TIMESTAMP,
  ShareType VARCHAR(10),
  Money DOUBLE PRECISION DEFAULT 0,
  ndWIP VARCHAR(1),
  ndSC VARCHAR(1),
  ndPO VARCHAR(1),
  WipPercent DOUBLE PRECISION DEFAULT 0,
  ScPercent DOUBLE PRECISION DEFAULT 0,
  PoPercent DOUBLE PRECISION DEFAULT 0,
  Createdate TIMESTAMP,
  CREATED_BY INTEGER,
  created_by_Name VARCHAR(50),
  HaveSet VARCHAR(1) DEFAULT 'N'
);
INSERT INTO CostShareList_wide (id, ShareBdate, ShareEdate, ShareType, Money, ndWIP, ndSC, ndPO, WipPercent, ScPercent,
  PoPercent, Createdate, CREATED_BY, created_by_Name, HaveSet)
SELECT id, ShareBdate, ShareEdate, ShareType, Money, ndWIP, ndSC, ndPO, WipPercent, ScPercent,
  PoPercent, Createdate, CREATED_BY, created_by_Name, HaveSet
FROM CostShareList;
DROP TABLE CostShareList;
ALTER TABLE CostShareList_wide RENAME TO CostShareList;
CREATE INDEX IX_CostShareList_period ON CostShareList (ShareBdate, ShareEdate);
CREATE INDEX IX_CostShareList_set ON CostShareList (HaveSet);
