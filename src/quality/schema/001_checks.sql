-- Inspections, product dossiers and equipment maintenance records, as far as the shared
-- services read them (shop-floor counting, work-list counters).

-- Receipt inspection of a purchase, subcontract or work-order receipt line
-- (CHECK_TYPE 'PO', 'SC', 'WIP'; check_state 'NEW' until inspected).
CREATE TABLE Qlt_Check_inWH (
  id INTEGER NOT NULL PRIMARY KEY,
  trans_Line_id INTEGER,
  MAIN_LINE_ID INTEGER,
  CHECK_TYPE VARCHAR(10),
  INV_ITEM_ID INTEGER,
  check_state VARCHAR(10),
  NUM_CHECK DOUBLE PRECISION DEFAULT 0,
  NUM_ReWork DOUBLE PRECISION DEFAULT 0,
  NUM_blank_out DOUBLE PRECISION DEFAULT 0,
  WAREHOUSE_AREA_LOCATION_CODE VARCHAR(30)
);
CREATE INDEX IX_Qlt_Check_inWH_line ON Qlt_Check_inWH (trans_Line_id);
CREATE INDEX IX_Qlt_Check_inWH_order ON Qlt_Check_inWH (MAIN_LINE_ID, INV_ITEM_ID);

-- First-article inspection of a routing line (CHECK_TYPE 'TECH') or a work order ('WIP').
CREATE TABLE Qlt_Check_First (
  id INTEGER NOT NULL PRIMARY KEY,
  ID_WIP_LINE INTEGER,
  CHECK_TYPE VARCHAR(10),
  CUR_STATE VARCHAR(10),
  CHECK_RESULT VARCHAR(10)
);
CREATE INDEX IX_Qlt_Check_First_line ON Qlt_Check_First (ID_WIP_LINE);

-- Rejected receipts sent to rework or blanked out.
CREATE TABLE QltChkInNopass_Rework (
  id INTEGER NOT NULL PRIMARY KEY,
  curState VARCHAR(10)
);

CREATE TABLE QltChkInNopass_Blankout (
  id INTEGER NOT NULL PRIMARY KEY,
  curState VARCHAR(10)
);

-- Product dossiers.
CREATE TABLE PdtDocumentMain (
  id INTEGER NOT NULL PRIMARY KEY,
  curState VARCHAR(10)
);

-- Equipment inspection, fault, repair and accident records.
CREATE TABLE RESOURCECheck (
  id INTEGER NOT NULL PRIMARY KEY,
  CHECK_RESULT VARCHAR(10),
  check_state VARCHAR(10)
);

CREATE TABLE ResourceTrouble (
  id INTEGER NOT NULL PRIMARY KEY,
  cur_state VARCHAR(10)
);

CREATE TABLE ResourceMaintain (
  id INTEGER NOT NULL PRIMARY KEY,
  cur_state VARCHAR(10)
);

CREATE TABLE ResourceAccident (
  id INTEGER NOT NULL PRIMARY KEY,
  cur_state VARCHAR(10)
);
