-- The control tree of departments and operators: a row names a department or an operator
-- (BASE_ID, dept.ID or Detail.ID) under its parent row (fid, 0 at the top). An operator row
-- under a department row makes the operator control that department.
CREATE TABLE dept_Ctrl (
  ID INTEGER NOT NULL PRIMARY KEY,
  fid INTEGER NOT NULL DEFAULT 0,
  BASE_ID INTEGER
);
CREATE INDEX IX_dept_Ctrl_BASE_ID ON dept_Ctrl (BASE_ID);
CREATE INDEX IX_dept_Ctrl_fid ON dept_Ctrl (fid);
