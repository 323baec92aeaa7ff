-- Manufacturing requirements of a run that capacity planning sends out whole to a subcontractor,
-- one row per requirement (SOLINEID = MRP_WIP_Requisition_ALL.ID). CURState 'NEW' when sent out,
-- 'PLAN' once the executable plans have issued their subcontract requisitions.
CREATE TABLE SOLINE_WIP_TO_SC (
  SOLINEID INTEGER NOT NULL,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(30),
  ITEM_NAME VARCHAR(50),
  NEED_HOURS DOUBLE PRECISION,
  CURState VARCHAR(10) DEFAULT 'NEW',
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  COMMENT VARCHAR(100)
);
CREATE UNIQUE INDEX UX_SOLINE_WIP_TO_SC_line ON SOLINE_WIP_TO_SC (SOLINEID);
CREATE INDEX IX_SOLINE_WIP_TO_SC_state ON SOLINE_WIP_TO_SC (CURState);
