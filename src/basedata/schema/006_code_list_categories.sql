-- The categories of the standard code lists. The items (DMXM) name their category by key
-- (Main_id) and by name (Dmlb); the pick lists of the other forms read them by either.
CREATE TABLE DMLB (
  id INTEGER NOT NULL PRIMARY KEY,
  Dmlb VARCHAR(12)
);

INSERT INTO DMLB (id, Dmlb) VALUES
  (26, '运输方式'),
  (38, '其他入库单据'),
  (40, '其他出库单据'),
  (42, '地点'),
  (44, '联系方式'),
  (46, '职位'),
  (50, '缺陷字典'),
  (52, '不合格原因'),
  (54, '处理方式');

-- An item code is unique within its category. A database that already holds a code twice in
-- one category keeps one row of the pair (its columns merged) before the rule takes hold.
CREATE TABLE DMXM_PAIRS AS
  SELECT Dmlb, Xmbh, MIN(Main_id) AS Main_id, MIN(Xmnr) AS Xmnr, MIN(bz) AS bz, MIN(bz1) AS bz1,
         MIN(bz2) AS bz2
  FROM DMXM
  WHERE Dmlb IS NOT NULL AND Xmbh IS NOT NULL
  GROUP BY Dmlb, Xmbh
  HAVING COUNT(*) > 1;
DELETE FROM DMXM
  WHERE EXISTS (SELECT 1 FROM DMXM_PAIRS p WHERE p.Dmlb = DMXM.Dmlb AND p.Xmbh = DMXM.Xmbh);
INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr, bz, bz1, bz2)
  SELECT Main_id, Dmlb, Xmbh, Xmnr, bz, bz1, bz2 FROM DMXM_PAIRS;
DROP TABLE DMXM_PAIRS;
CREATE UNIQUE INDEX UQ_DMXM_Dmlb_Xmbh ON DMXM (Dmlb, Xmbh);
