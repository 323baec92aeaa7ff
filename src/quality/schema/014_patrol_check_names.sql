-- The inspector (CHECK_MAN) and the operator (OPERATOR) of a first-article or patrol check hold
-- the names they are copied from: an operator's name (50) and a work ticket's operator (50).
-- The table is built anew with the wider columns on both databases (SQLite keeps the declared
-- sizes that the column check reads and cannot change a column's type), its rows copied, and
-- its indexes made again. A patrol record is found by its work order and process and, while
-- it is being entered, by who made it and in which session.
CREATE TABLE Qlt_Check_First_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  ID_WIP_LINE INTEGER,
  CHECK_TYPE VARCHAR(10),
  CUR_STATE VARCHAR(10),
  CHECK_RESULT VARCHAR(10),
  WIP_ID INTEGER,
  WIP_CODE VARCHAR(30),
  INV_ITEM_ID INTEGER,
  INV_ITEM_CODE VARCHAR(30),
  INV_ITEM_NAME VARCHAR(100),
  MAP_NO VARCHAR(100),
  WIP_TECH_ID INTEGER,
  WIP_TECH_CODE VARCHAR(30),
  TechCODE VARCHAR(30),
  TechNAME VARCHAR(100),
  Equip_CODE VARCHAR(30),
  Equip_NAME VARCHAR(100),
  TECH_SN_NUM INTEGER,
  OPERATOR VARCHAR(50),
  ID_WIP_TECH_OPOR_MAIN INTEGER,
  doc_Code_WIP_TECH_OPOR_MAIN VARCHAR(30),
  TIME_SendTOCheck TIMESTAMP,
  CHECK_MAN VARCHAR(50),
  TIME_CHECK_END TIMESTAMP,
  COMMENT VARCHAR(200),
  CREATED_BY INTEGER,
  CREATION_DATE TIMESTAMP,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
INSERT INTO Qlt_Check_First_wide (id, ID_WIP_LINE, CHECK_TYPE, CUR_STATE, CHECK_RESULT, WIP_ID, WIP_CODE, INV_ITEM_ID,
  INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, WIP_TECH_ID, WIP_TECH_CODE, TechCODE, TechNAME, Equip_CODE, Equip_NAME, TECH_SN_NUM,
  OPERATOR, ID_WIP_TECH_OPOR_MAIN, doc_Code_WIP_TECH_OPOR_MAIN, TIME_SendTOCheck, CHECK_MAN, TIME_CHECK_END, COMMENT,
  CREATED_BY, CREATION_DATE, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID)
SELECT id, ID_WIP_LINE, CHECK_TYPE, CUR_STATE, CHECK_RESULT, WIP_ID, WIP_CODE, INV_ITEM_ID,
  INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, WIP_TECH_ID, WIP_TECH_CODE, TechCODE, TechNAME, Equip_CODE, Equip_NAME, TECH_SN_NUM,
  OPERATOR, ID_WIP_TECH_OPOR_MAIN, doc_Code_WIP_TECH_OPOR_MAIN, TIME_SendTOCheck, CHECK_MAN, TIME_CHECK_END, COMMENT,
  CREATED_BY, CREATION_DATE, LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID
FROM Qlt_Check_First;
DROP TABLE Qlt_Check_First;
ALTER TABLE Qlt_Check_First_wide RENAME TO Qlt_Check_First;
CREATE INDEX IX_Qlt_Check_First_line ON Qlt_Check_First (ID_WIP_LINE);
CREATE INDEX IX_Qlt_Check_First_wip ON Qlt_Check_First (WIP_ID);
CREATE INDEX IX_Qlt_Check_First_state ON Qlt_Check_First (CUR_STATE, CHECK_TYPE);
CREATE INDEX IX_Qlt_Check_First_kind ON Qlt_Check_First (CHECK_TYPE, CREATED_BY);
