-- Customs declarations, their code lists, the register of customs items and the customs
-- consumption of export order lines. Code fields are id/code/short-name triples copied from
-- the chosen code-list row; a column that receives a copy is as wide as its source.

-- Declaration header: CUSTOM_type 'I' import, 'O' export; CurSTATE '1' in preparation, '3'
-- to file, '5' filed, '6' finished. CREATION_DATE is the server time of the first store.
CREATE TABLE CustomDeclMAIN (
  ID INTEGER NOT NULL PRIMARY KEY,
  CUSTOM_type VARCHAR(1),
  SOURCE_TYPE VARCHAR(10),
  Source_HEADER_ID INTEGER,
  BefInputCode VARCHAR(30),
  custom_ID INTEGER,
  Custom_Code VARCHAR(30),
  Custom_Name VARCHAR(50),
  OpCustSite_ID INTEGER,
  OpCustSite_Code VARCHAR(30),
  OpCustSite_Name VARCHAR(50),
  PrepareCode VARCHAR(30),
  InOutDate TIMESTAMP,
  SendDate TIMESTAMP,
  OpCorp_ID INTEGER,
  OpCorp_Code VARCHAR(30),
  OpCorp_Name VARCHAR(50),
  TransMathed_ID INTEGER,
  TransMathed_Code VARCHAR(30),
  TransMathed_Name VARCHAR(50),
  TransTools VARCHAR(30),
  CarryDocNum VARCHAR(30),
  InOutCorp_id INTEGER,
  InOutCorp_code VARCHAR(30),
  InOutCorp_name VARCHAR(50),
  TradeMathod_id INTEGER,
  TradeMathod_code VARCHAR(30),
  TradeMathod_name VARCHAR(50),
  TaxKind_ID INTEGER,
  TaxKind_CODE VARCHAR(30),
  TaxKind_NAME VARCHAR(50),
  TaxPropotion VARCHAR(30),
  GiveMoneyMathed_id INTEGER,
  GiveMoneyMathed_code VARCHAR(30),
  GiveMoneyMathed_name VARCHAR(50),
  LicenceNum VARCHAR(30),
  StartEndPlace_id INTEGER,
  StartEndPlace_code VARCHAR(30),
  StartEndPlace_name VARCHAR(50),
  LoadingPort VARCHAR(50),
  PlaceInCountry_id INTEGER,
  PlaceInCountry_code VARCHAR(30),
  PlaceInCountry_name VARCHAR(50),
  ApproveDocNum VARCHAR(30),
  BargainMethod_ID INTEGER,
  BargainMethod_CODE VARCHAR(30),
  BargainMethod_NAME VARCHAR(50),
  Carriage DOUBLE PRECISION,
  Insurance DOUBLE PRECISION,
  IncidentalExpenses DOUBLE PRECISION,
  ContractNum VARCHAR(30),
  PieceNum DOUBLE PRECISION,
  PackageType VARCHAR(30),
  GrossWeight DOUBLE PRECISION,
  NetWeight DOUBLE PRECISION,
  ContainerNum VARCHAR(30),
  AffixationDoc VARCHAR(50),
  Purpose_ID INTEGER,
  Purpose_CODE VARCHAR(30),
  Purpose_NAME VARCHAR(50),
  ShippingMarks VARCHAR(200),
  TaxCollectInfo VARCHAR(200),
  DeclaratePerson VARCHAR(30),
  -- Copies of the declaration defaults (system parameter 990001).
  CorpAddress VARCHAR(50),
  PostCode VARCHAR(50),
  TelePhone VARCHAR(50),
  WriteDate TIMESTAMP,
  DeclCorp_id INTEGER,
  DeclCorp_code VARCHAR(30),
  DeclCorp_name VARCHAR(50),
  CurSTATE VARCHAR(10),
  COMMENT VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_CustomDeclMAIN_state ON CustomDeclMAIN (CurSTATE, CUSTOM_type);

-- Declaration line: SO_LINE_id the purchase line (import) or sales line (export) it came from.
CREATE TABLE CustomDeclDetail (
  ID INTEGER NOT NULL PRIMARY KEY,
  Main_id INTEGER,
  ItemInvID INTEGER,
  ItemInvCode VARCHAR(30),
  ItemName VARCHAR(50),
  SPECIFICATION VARCHAR(100),
  ItemCstCode VARCHAR(30),
  Quantity DOUBLE PRECISION,
  UNIT_OF_ISSUE VARCHAR(30),
  StartEndCty_id INTEGER,
  StartEndCty_code VARCHAR(30),
  StartEndCty_name VARCHAR(50),
  UnitPrice DOUBLE PRECISION,
  TatalPrice DOUBLE PRECISION,
  Currency_Id INTEGER,
  Currency_code VARCHAR(30),
  Currency_name VARCHAR(50),
  TaxType_id INTEGER,
  TaxType_code VARCHAR(30),
  TaxType_name VARCHAR(50),
  SO_LINE_id INTEGER,
  SOLine_IDStr TEXT,
  COMMENT VARCHAR(100)
);
CREATE INDEX IX_CustomDeclDetail_main ON CustomDeclDetail (Main_id);

-- Code-list types (seeded, never edited) and their codes.
CREATE TABLE CustomDeclOpMain (
  ID INTEGER NOT NULL PRIMARY KEY,
  TYPEname VARCHAR(50),
  COMMENT VARCHAR(100)
);

CREATE TABLE CustomDeclOpLine (
  ID INTEGER NOT NULL PRIMARY KEY,
  TypeID INTEGER,
  opcode VARCHAR(30),
  Shortname VARCHAR(50),
  Longname VARCHAR(100),
  COMMENT VARCHAR(100)
);
CREATE INDEX IX_CustomDeclOpLine_type ON CustomDeclOpLine (TypeID);

-- Register of customs items, one row per item: registered, imported, exported and consumed
-- quantities; cstType '8' for a product registered from an export order line.
CREATE TABLE DeclItem (
  ItemID INTEGER NOT NULL PRIMARY KEY,
  ItemCode VARCHAR(25),
  ItemName VARCHAR(50),
  UNIT_OF_ISSUE VARCHAR(25),
  SPECIFICATION VARCHAR(100),
  cstType VARCHAR(10),
  cstcode VARCHAR(30),
  declQty DOUBLE PRECISION DEFAULT 0,
  InQty DOUBLE PRECISION DEFAULT 0,
  OutQty DOUBLE PRECISION DEFAULT 0,
  UsedQty DOUBLE PRECISION DEFAULT 0,
  COMMENT VARCHAR(100)
);

-- Customs consumption of the purchased components of an export order line.
CREATE TABLE Decl_OMSO_PoItem (
  ID INTEGER NOT NULL PRIMARY KEY,
  SO_HEADER_ID INTEGER,
  SO_LINE_ID INTEGER,
  ItemID INTEGER,
  ItemCode VARCHAR(25),
  ItemName VARCHAR(50),
  UNIT_OF_ISSUE VARCHAR(25),
  SPECIFICATION VARCHAR(100),
  OneNdQty DOUBLE PRECISION DEFAULT 0,
  TatalNdQty DOUBLE PRECISION DEFAULT 0,
  OneNdQty_cst DOUBLE PRECISION DEFAULT 0,
  TatalNdQty_cst DOUBLE PRECISION DEFAULT 0,
  UnitPrice DOUBLE PRECISION DEFAULT 0,
  declQty DOUBLE PRECISION DEFAULT 0,
  declQty_tatal DOUBLE PRECISION DEFAULT 0,
  cstcode VARCHAR(30),
  ndcst VARCHAR(1),
  COMMENT VARCHAR(100)
);
CREATE INDEX IX_Decl_OMSO_PoItem_line ON Decl_OMSO_PoItem (SO_LINE_ID);

INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (1, '国别地区', '起运国、运抵国、原产国、最终目的国');
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (2, '成交方式', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (3, '贸易方式', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (4, '用途/生产厂家', '进口为用途，出口为生产厂家');
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (5, '币制', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (6, '运输方式', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (7, '征免性质', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (8, '征免', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (9, '结汇方式', '报关单上不选用');
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (10, '境内地区', '报关单上不选用');
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (11, '经营单位', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (12, '收发货单位', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (13, '海关', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (14, '口岸', NULL);
INSERT INTO CustomDeclOpMain (ID, TYPEname, COMMENT) VALUES (15, '申报单位', NULL);
