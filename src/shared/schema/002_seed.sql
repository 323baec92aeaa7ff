-- The first department and the administrator (ID 1) of a new company database.
INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (1, 0, '公司', '1');
INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('dept', 1);
INSERT INTO Detail (ID, PARENT, NAME, CODE, English_NAME, Password, IsOperator, USE_FLAG, AllowWebLogin)
  VALUES (1, 1, 'admin', 'admin', '系统管理员', '', 'Y', 'Y', 'N');
INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('Detail', 1);
