-- Equipment (machines and work centres) of the departments.

-- One row per equipment. Use_State 'INUSE' or 'NOUSE'; EQUIP_TYPE 'B' a discrete machine,
-- 'W' a work centre; MngID/MngName the dispatching manager (an operator of Detail);
-- calendarid/outCalIDStr the calendar the scheduler resolved and the department chain it
-- walked (0 or empty: not resolved yet).
CREATE TABLE WIP_EQUIPMENT (
  ID INTEGER NOT NULL PRIMARY KEY,
  DEPT_ID INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  Use_State VARCHAR(10),
  EQUIP_TYPE VARCHAR(1),
  PRODUCT_LINE_CODE VARCHAR(30),
  MngID INTEGER,
  MngName VARCHAR(30),
  HrDeptCode VARCHAR(30),
  HrDeptName VARCHAR(30),
  DESCRIPTION VARCHAR(100),
  VENDOR_INFO VARCHAR(200),
  calendarid INTEGER,
  outCalIDStr VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE INDEX IX_WIP_EQUIPMENT_DEPT ON WIP_EQUIPMENT (DEPT_ID);
CREATE INDEX IX_WIP_EQUIPMENT_CODE ON WIP_EQUIPMENT (CODE);
