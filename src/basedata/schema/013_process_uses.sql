-- The process master kept in step with its copies: the ties of product-routing operations, the
-- processes an equipment can run, a process code unique in any letter case, and the indexes
-- on the process-code columns that the use counts and the automatic update search.

-- The ties of a product-routing operation (BOM_TECH_ID = BOM_PDT_items_Technics.id,
-- TIE_ID = TECH_TIE_ADD.ID).
CREATE TABLE BOM_PDT_items_Technics_TIE_ADD (
  ID INTEGER NOT NULL PRIMARY KEY,
  BOM_TECH_ID INTEGER,
  TIE_ID INTEGER,
  TIE_CODE VARCHAR(30),
  TIE_NAME VARCHAR(50),
  NEED_QUANTITY INTEGER,
  DESCRIPTION VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_BOM_PDT_items_Technics_TIE_ADD_TECH ON BOM_PDT_items_Technics_TIE_ADD (BOM_TECH_ID);
CREATE INDEX IX_BOM_PDT_items_Technics_TIE_ADD_TIE ON BOM_PDT_items_Technics_TIE_ADD (TIE_ID);

-- The processes an equipment can run: QUANTITY is the capacity coefficient, AllotNum the
-- share of the process's work given to this equipment; DEFAULT_TECH_EQUEIP 'Y' marks the
-- benchmark equipment of the process.
CREATE TABLE WIP_EQUIPMENT_Technics (
  id INTEGER NOT NULL PRIMARY KEY,
  Equip_id INTEGER,
  Equip_CODE VARCHAR(30),
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  UNIT_NAME VARCHAR(50),
  QUANTITY DOUBLE PRECISION DEFAULT 1,
  UNITHOUR_COST DOUBLE PRECISION DEFAULT 0,
  PrepareTime DOUBLE PRECISION DEFAULT 0,
  DEFAULT_EQUEIPMENT VARCHAR(1),
  DEFAULT_TECH_EQUEIP VARCHAR(1),
  WorkerNum INTEGER,
  Use_State VARCHAR(10),
  LOTQTY DOUBLE PRECISION,
  AllotNum DOUBLE PRECISION DEFAULT 100,
  UnLoadTime DOUBLE PRECISION,
  OP_ID INTEGER,
  OP_CODE VARCHAR(30),
  OP_NAME VARCHAR(50),
  DESCRIPTION VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_WIP_EQUIPMENT_Technics_Equip ON WIP_EQUIPMENT_Technics (Equip_id, CODE);
CREATE INDEX IX_WIP_EQUIPMENT_Technics_CODE ON WIP_EQUIPMENT_Technics (CODE);

-- A process code is one process in any letter case.
CREATE UNIQUE INDEX UQ_BAS_Technics_CODE_lower ON BAS_Technics (LOWER(CODE));

CREATE INDEX IX_inv_items_Technics_CODE ON inv_items_Technics (CODE);
CREATE INDEX IX_BOM_PDT_items_Technics_CODE ON BOM_PDT_items_Technics (CODE);
CREATE INDEX IX_BAS_STD_Technics_DETAIL_CODE ON BAS_STD_Technics_DETAIL (CODE);
