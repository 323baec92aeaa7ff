-- The function catalogue (menu tree) with the to-do counters of the work list, the
-- per-department counters, and the rights of every department on every function.

-- One row per menu entry. bh is the tree code (2 digits a branch, 4 a group, 6 a function);
-- Btn_lab the function code that the dispatcher opens; WORK_NUM the to-do count of the
-- function for all departments.
CREATE TABLE Menu (
  bh VARCHAR(10) NOT NULL PRIMARY KEY,
  mc VARCHAR(100),
  lx VARCHAR(2),
  px_bh VARCHAR(10),
  Btn_lab VARCHAR(50),
  MENU_MAIN VARCHAR(50),
  MENU_SUB VARCHAR(50),
  COMMENT VARCHAR(200),
  WORK_NUM INTEGER,
  LAST_OP_BY VARCHAR(50),
  LAST_OP_DATE TIMESTAMP
);
CREATE INDEX IX_Menu_Btn_lab ON Menu (Btn_lab);

-- The to-do count of a function per department: one row per (Btn_lab, deptCode), which the
-- unique key keeps so that concurrent increments meet in one row.
CREATE TABLE Menu_dept (
  MC VARCHAR(100),
  BH VARCHAR(10),
  deptCode VARCHAR(20) NOT NULL,
  Btn_lab VARCHAR(50) NOT NULL,
  MENU_MAIN VARCHAR(50),
  MENU_SUB VARCHAR(50),
  WORK_NUM INTEGER,
  LAST_OP_BY VARCHAR(50),
  LAST_OP_DATE TIMESTAMP,
  COMMENT VARCHAR(200),
  CONSTRAINT UQ_Menu_dept UNIQUE (Btn_lab, deptCode)
);

-- The column shape of the in-memory user menu of the main window; it holds no rows.
CREATE TABLE tmpUserMenu (
  ID INTEGER,
  bh VARCHAR(10),
  MC VARCHAR(100),
  btn_lab VARCHAR(50),
  px_bh VARCHAR(10)
);

-- Rights of a department on a menu entry (workNum = Menu.bh). A department's effective
-- right is the OR over its own rows and those of its ancestors.
CREATE TABLE User_level_New (
  SYS_TYPE VARCHAR(10),
  DEPT_ID INTEGER,
  serialNum INTEGER,
  workNum VARCHAR(10),
  workComment VARCHAR(100),
  can_read VARCHAR(2),
  can_add VARCHAR(2),
  can_edit VARCHAR(2),
  can_del VARCHAR(2),
  can_send VARCHAR(2),
  can_audit VARCHAR(2),
  can_print VARCHAR(2)
);
CREATE INDEX IX_User_level_New_dept ON User_level_New (DEPT_ID, workNum);
