-- Planning runs and the requisitions they leave for the next steps, as far as the shared
-- services read them (work-list counters).

-- MRP runs; the largest ID is the latest run.
CREATE TABLE MRP_MAIN (
  ID INTEGER NOT NULL PRIMARY KEY,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

-- Order-management schedules and master production schedules waiting for the MRP.
CREATE TABLE OM_SCHEDULE_MAIN (
  id INTEGER NOT NULL PRIMARY KEY,
  CAN_UPDATE_TO_MRP VARCHAR(1),
  Has_Change_Other VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

CREATE TABLE MPS_MAIN_PLAN (
  id INTEGER NOT NULL PRIMARY KEY,
  CAN_UPDATE_TO_MRP VARCHAR(1),
  Has_Change_Other VARCHAR(1),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

-- Work-order requisitions of the MRP (capacity planning and work-order proposal).
CREATE TABLE MRP_WIP_NEW_Requisition (
  id INTEGER NOT NULL PRIMARY KEY,
  UPDATE_TO_NEXT VARCHAR(1)
);

CREATE TABLE MRP_WIP_Requisition_ALL (
  id INTEGER NOT NULL PRIMARY KEY
);

-- Purchase and subcontract plans of an MRP run (MAIN_ID = the run).
CREATE TABLE MRP_PO_Requisition_ALL (
  id INTEGER NOT NULL PRIMARY KEY,
  MAIN_ID INTEGER,
  ENABLE_TO_NEXT VARCHAR(1),
  UPDATE_TO_NEXT VARCHAR(1)
);

CREATE TABLE MRP_SC_Requisition_ALL (
  id INTEGER NOT NULL PRIMARY KEY,
  MAIN_ID INTEGER,
  ENABLE_TO_NEXT VARCHAR(1),
  UPDATE_TO_NEXT VARCHAR(1)
);

-- Purchase and subcontract requisitions waiting for audit (MRP_MAIN_ID = the run).
CREATE TABLE PO_Requisition_ALL (
  id INTEGER NOT NULL PRIMARY KEY,
  MRP_MAIN_ID INTEGER,
  UPDATE_TO_NEXT VARCHAR(1)
);

CREATE TABLE SC_Requisition_ALL (
  id INTEGER NOT NULL PRIMARY KEY,
  MRP_MAIN_ID INTEGER,
  UPDATE_TO_NEXT VARCHAR(1)
);
