-- Product dossiers with every column the dossier, inspection and trace forms use, their
-- component lines, and the repair and customer-visit records kept against finished units.
-- Copied columns are as wide as their sources (the work order's item name 100, the item's
-- specification and drawing number 100, the login name 50); serials take 50. Both dossier tables
-- are built anew with the wider columns (SQLite keeps the declared sizes the column check reads),
-- their rows copied and their indexes made again.
CREATE TABLE PdtDocumentMain_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  ItemID INTEGER,
  ItemCode VARCHAR(30),
  ItemName VARCHAR(100),
  SPECIFICATION VARCHAR(100),
  MAP_NO VARCHAR(100),
  WipID INTEGER,
  WipCode VARCHAR(30),
  PdtSN VARCHAR(50),
  PdtBodyCode VARCHAR(50),
  PdtVersion VARCHAR(30),
  PdtLanguege VARCHAR(30),
  PdtOperateMan VARCHAR(50),
  Coments VARCHAR(100),
  checkInfo VARCHAR(50),
  CheckComents VARCHAR(255),
  curState VARCHAR(10),
  WorkShopCheckMan VARCHAR(50),
  WorkShowCheckTime TIMESTAMP,
  CheckMan VARCHAR(50),
  CheckTime TIMESTAMP,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
INSERT INTO PdtDocumentMain_wide (
  id, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, WipID, WipCode, PdtSN, PdtOperateMan, curState)
SELECT
  id, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, WipID, WipCode, PdtSN, PdtOperateMan, curState
FROM PdtDocumentMain;
DROP TABLE PdtDocumentMain;
ALTER TABLE PdtDocumentMain_wide RENAME TO PdtDocumentMain;
CREATE INDEX IX_PdtDocumentMain_sn ON PdtDocumentMain (PdtSN);
CREATE INDEX IX_PdtDocumentMain_wip ON PdtDocumentMain (WipID);

CREATE TABLE PdtDocumentDetail_wide (
  ID INTEGER NOT NULL PRIMARY KEY,
  MainID INTEGER NOT NULL,
  ItemID INTEGER,
  ItemCode VARCHAR(30),
  ItemName VARCHAR(100),
  SPECIFICATION VARCHAR(100),
  MAP_NO VARCHAR(100),
  UNIT_OF_ISSUE VARCHAR(25),
  ItemSN VARCHAR(50),
  StdQty DOUBLE PRECISION,
  ActQty DOUBLE PRECISION,
  Coments VARCHAR(100)
);
INSERT INTO PdtDocumentDetail_wide (
  ID, MainID, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ItemSN, StdQty, ActQty)
SELECT
  ID, MainID, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ItemSN, StdQty, ActQty
FROM PdtDocumentDetail;
DROP TABLE PdtDocumentDetail;
ALTER TABLE PdtDocumentDetail_wide RENAME TO PdtDocumentDetail;
CREATE INDEX IX_PdtDocumentDetail_main ON PdtDocumentDetail (MainID, ItemSN);
CREATE INDEX IX_PdtDocumentDetail_sn ON PdtDocumentDetail (ItemSN);

CREATE TABLE PdtRepairRec (
  ID INTEGER NOT NULL PRIMARY KEY,
  MainID INTEGER NOT NULL,
  PdtSN VARCHAR(50),
  ItemCode VARCHAR(30),
  ItemName VARCHAR(100),
  SPECIFICATION VARCHAR(100),
  MAP_NO VARCHAR(100),
  TroubleInfo VARCHAR(200),
  TroubleReason VARCHAR(200),
  RepairInfo VARCHAR(200),
  WorkAgain VARCHAR(1),
  ReceiveMoneyInfo VARCHAR(100),
  Repairdate TIMESTAMP,
  GoodRepairDays INTEGER,
  RepairMan VARCHAR(50),
  SendDate TIMESTAMP,
  SendAddr VARCHAR(100),
  AgentName VARCHAR(100),
  CstName VARCHAR(50),
  CstAddr VARCHAR(50),
  CstProvince VARCHAR(30),
  CstCountry VARCHAR(30),
  SecOffice VARCHAR(30),
  ContactName VARCHAR(50),
  ContactDuty VARCHAR(30),
  ContactPhone VARCHAR(50),
  Coments VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
CREATE INDEX IX_PdtRepairRec_main ON PdtRepairRec (MainID);

CREATE TABLE PdtCostomVisitRec (
  ID INTEGER NOT NULL PRIMARY KEY,
  MainID INTEGER,
  CstName VARCHAR(50),
  CstAddr VARCHAR(50),
  CstProvince VARCHAR(30),
  CstCountry VARCHAR(30),
  SecOffice VARCHAR(30),
  ContactName VARCHAR(50),
  ContactDuty VARCHAR(30),
  ContactPhone VARCHAR(50),
  VisitDate TIMESTAMP,
  NormalInfo VARCHAR(200),
  UseInfo VARCHAR(200),
  NewPdtInfo VARCHAR(200),
  VisitMan VARCHAR(50),
  Coments VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);
CREATE INDEX IX_PdtCostomVisitRec_cst ON PdtCostomVisitRec (CstName);
