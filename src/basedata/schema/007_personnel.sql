-- Personnel: the employees, the HR departments (a list of their own, apart from the company's
-- department tree dept), the six HR code lists and the equipment operators taken from the
-- employees.

-- One row per employee. SEX_TYPE "1" male, "0" female; Job_state "1" employed, "2" left;
-- the Y/N columns are flags. edu_level, SubDept, SubGroup, Position, job_level and Dormitory
-- hold a CODE of HR code lists 1 to 6, Dept the CODE of an HR_dept row.
CREATE TABLE HR_Personal (
  ID INTEGER NOT NULL PRIMARY KEY,
  PARENT INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  English_NAME VARCHAR(50),
  SEX_TYPE VARCHAR(10),
  birthday TIMESTAMP,
  native_place VARCHAR(50),
  ID_card VARCHAR(30),
  edu_level VARCHAR(20),
  finish_school VARCHAR(50),
  finish_science VARCHAR(50),
  finish_time VARCHAR(50),
  finish_study VARCHAR(1),
  introduce_People VARCHAR(30),
  connect_People VARCHAR(30),
  connect_relation VARCHAR(30),
  connect_telephone VARCHAR(30),
  connect_address VARCHAR(50),
  TELEPHONE VARCHAR(30),
  HOME_PHONE VARCHAR(30),
  MOBIL_PHONE VARCHAR(30),
  EMAIL VARCHAR(30),
  Com_address VARCHAR(50),
  ID_Card_address VARCHAR(50),
  blood_type VARCHAR(3),
  marriage VARCHAR(1),
  nationality VARCHAR(1),
  military_service VARCHAR(1),
  Dept VARCHAR(50),
  SubDept VARCHAR(50),
  SubGroup VARCHAR(50),
  Position VARCHAR(50),
  Job_title VARCHAR(50),
  job_level VARCHAR(50),
  Job_type VARCHAR(30),
  Job_type_code VARCHAR(10),
  Job_Test VARCHAR(1),
  Job_Join_date TIMESTAMP,
  Job_state VARCHAR(1),
  leaveDate TIMESTAMP,
  leaveReason VARCHAR(30),
  Check_type VARCHAR(30),
  Training VARCHAR(50),
  Certificate VARCHAR(50),
  Card VARCHAR(50),
  Shoe VARCHAR(50),
  Dormitory VARCHAR(50),
  Bed VARCHAR(50),
  Comments VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  OutKmCode VARCHAR(30)
);
CREATE INDEX IX_HR_Personal_CODE ON HR_Personal (CODE);
CREATE INDEX IX_HR_Personal_state ON HR_Personal (Job_state, CODE);

-- One row per HR department; DEPT_DEGREE is its level.
CREATE TABLE HR_dept (
  ID INTEGER NOT NULL PRIMARY KEY,
  PARENT INTEGER,
  CODE VARCHAR(20),
  NAME VARCHAR(50),
  DEPT_PLACE VARCHAR(50),
  DEPT_DEGREE VARCHAR(1),
  DEPT_MANAGER VARCHAR(50),
  DEPT_assistant VARCHAR(50),
  DEPT_FUNCTION VARCHAR(200),
  COMMENTS VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  OutKmCode VARCHAR(30)
);

-- The HR code lists: typeID 1 education, 2 sub-department, 3 group, 4 position, 5 level,
-- 6 dormitory; CODE is what the employee rows store.
CREATE TABLE HR_TypeInfo (
  typeID INTEGER NOT NULL,
  CODE VARCHAR(20) NOT NULL,
  COMMENTS VARCHAR(100),
  PRIMARY KEY (typeID, CODE)
);

-- Equipment operators: employees registered for shop-floor work, each once (unique CODE),
-- in one department (dept.ID) and on at most one equipment. InClase is the employee's group;
-- Use_State 'INUSE' working or 'NOUSE' stopped; Calcula_rate the working-time rate.
CREATE TABLE WIP_EQUIPMENT_OPERATOR (
  id INTEGER NOT NULL PRIMARY KEY,
  DEPT_ID INTEGER,
  CODE VARCHAR(30),
  NAME VARCHAR(50),
  InClase VARCHAR(30),
  TypeOfWork VARCHAR(30),
  CurLevel VARCHAR(20),
  Use_State VARCHAR(10),
  Calcula_rate DOUBLE PRECISION,
  EquipID INTEGER,
  Equipcode VARCHAR(30),
  EquipName VARCHAR(30),
  DESCRIPTION VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);
CREATE UNIQUE INDEX UQ_WIP_EQUIPMENT_OPERATOR_CODE ON WIP_EQUIPMENT_OPERATOR (CODE);
CREATE INDEX IX_WIP_EQUIPMENT_OPERATOR_DEPT ON WIP_EQUIPMENT_OPERATOR (DEPT_ID);
