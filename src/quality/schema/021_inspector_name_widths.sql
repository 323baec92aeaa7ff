-- The operator's name stamped on a completion record by its inspection and its resolution
-- (checkManName, AuditMan, QltAdtMan) is as wide as the login name it comes from (50). The table
-- is built anew with the wider columns on both databases (SQLite keeps the declared sizes that the
-- column check reads and cannot change a column's type), its rows copied, and its indexes made
-- again, the report-time index of this folder among them.
CREATE TABLE WIP_TECH_OPOR_Detail_wide (
  id INTEGER NOT NULL PRIMARY KEY,
  TECH_OPOR_ID INTEGER,
  WIP_LINE_ID INTEGER,
  ActFinishQty DOUBLE PRECISION DEFAULT 0,
  QTY_CHECK_PASSED DOUBLE PRECISION DEFAULT 0,
  QtyChkErr DOUBLE PRECISION DEFAULT 0,
  QtyChkErrSelf DOUBLE PRECISION DEFAULT 0,
  ReclaimNum DOUBLE PRECISION DEFAULT 0,
  ScrapNum DOUBLE PRECISION DEFAULT 0,
  QTY_CONCESSION DOUBLE PRECISION DEFAULT 0,
  QYT_ErrOther DOUBLE PRECISION DEFAULT 0,
  ActUsedHour DOUBLE PRECISION DEFAULT 0,
  RemderAsk DOUBLE PRECISION DEFAULT 0,
  RemderAct DOUBLE PRECISION DEFAULT 0,
  NdTechCheck VARCHAR(1),
  HaveChecked VARCHAR(1),
  Pass_RESULT VARCHAR(10),
  HasChanged VARCHAR(1),
  OperatorManCode VARCHAR(30),
  OperatorManName VARCHAR(50),
  DutyManName VARCHAR(30),
  ActStart_time TIMESTAMP,
  ActEnd_time TIMESTAMP,
  NeedStopHours DOUBLE PRECISION,
  ClassNum INTEGER,
  BarCodeNum DOUBLE PRECISION,
  CREATION_DATE TIMESTAMP,
  OP_ID INTEGER,
  checkManID INTEGER,
  CREATED_BY INTEGER,
  AuditTime TIMESTAMP,
  QltAdtTime TIMESTAMP,
  AudiType VARCHAR(10),
  QltAdtType VARCHAR(10),
  checkManName VARCHAR(50),
  AuditMan VARCHAR(50),
  QltAdtMan VARCHAR(50),
  checkComment VARCHAR(50),
  QualityFineComment VARCHAR(100),
  Calcula_rate DOUBLE PRECISION,
  QTY_SEND_CHECK DOUBLE PRECISION,
  UNIT_PRICE DOUBLE PRECISION,
  QualityFine DOUBLE PRECISION
);
INSERT INTO WIP_TECH_OPOR_Detail_wide (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, QtyChkErr,
  QtyChkErrSelf, ReclaimNum, ScrapNum, QTY_CONCESSION, QYT_ErrOther, ActUsedHour, RemderAsk, RemderAct, NdTechCheck,
  HaveChecked, Pass_RESULT, HasChanged, OperatorManCode, OperatorManName, DutyManName, ActStart_time, ActEnd_time,
  NeedStopHours, ClassNum, BarCodeNum, CREATION_DATE, OP_ID, checkManID, CREATED_BY, AuditTime, QltAdtTime, AudiType,
  QltAdtType, checkManName, AuditMan, QltAdtMan, checkComment, QualityFineComment, Calcula_rate, QTY_SEND_CHECK,
  UNIT_PRICE, QualityFine)
SELECT id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, QtyChkErr, QtyChkErrSelf, ReclaimNum, ScrapNum,
  QTY_CONCESSION, QYT_ErrOther, ActUsedHour, RemderAsk, RemderAct, NdTechCheck, HaveChecked, Pass_RESULT, HasChanged,
  OperatorManCode, OperatorManName, DutyManName, ActStart_time, ActEnd_time, NeedStopHours, ClassNum, BarCodeNum,
  CREATION_DATE, OP_ID, checkManID, CREATED_BY, AuditTime, QltAdtTime, AudiType, QltAdtType, checkManName, AuditMan,
  QltAdtMan, checkComment, QualityFineComment, Calcula_rate, QTY_SEND_CHECK, UNIT_PRICE, QualityFine
FROM WIP_TECH_OPOR_Detail;
DROP TABLE WIP_TECH_OPOR_Detail;
ALTER TABLE WIP_TECH_OPOR_Detail_wide RENAME TO WIP_TECH_OPOR_Detail;
CREATE INDEX IX_WIP_TECH_OPOR_Detail_opor ON WIP_TECH_OPOR_Detail (TECH_OPOR_ID);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_line ON WIP_TECH_OPOR_Detail (WIP_LINE_ID);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_opor_line ON WIP_TECH_OPOR_Detail (TECH_OPOR_ID, WIP_LINE_ID);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_end ON WIP_TECH_OPOR_Detail (ActEnd_time);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_worker ON WIP_TECH_OPOR_Detail (OperatorManCode, CREATION_DATE);
CREATE INDEX IX_WIP_TECH_OPOR_Detail_time ON WIP_TECH_OPOR_Detail (TECH_OPOR_ID, CREATION_DATE);
