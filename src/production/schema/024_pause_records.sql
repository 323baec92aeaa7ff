-- Where a paused work order's unfinished parts wait, after which operation: one or more rows
-- per pause, kept after the resume. The operation's equipment is copied here before the
-- pause clears it on the order's lines.
CREATE TABLE WIP_Pause_detail (
  ID INTEGER NOT NULL PRIMARY KEY,
  MAIN_ID INTEGER,
  TechCODE VARCHAR(30),
  TechNAME VARCHAR(100),
  TIME_NEED_IN_HOUR DOUBLE PRECISION DEFAULT 0,
  STD_HOUR DOUBLE PRECISION DEFAULT 0,
  DATE_PLAN_START TIMESTAMP,
  DATE_PLAN_END TIMESTAMP,
  equipID INTEGER,
  Equip_CODE VARCHAR(30),
  Equip_NAME VARCHAR(100),
  PauseQty DOUBLE PRECISION DEFAULT 0,
  PutPosition VARCHAR(50),
  DESCRIPTION VARCHAR(200),
  CREATION_DATE TIMESTAMP,
  CREATED_BYNAME VARCHAR(50),
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_UPDATED_BYNAME VARCHAR(50)
);
CREATE INDEX IX_WIP_Pause_detail_main ON WIP_Pause_detail (MAIN_ID);
