-- The layouts approved vouchers are written in for outside finance software. ID 1 is the fixed
-- "%LX%" layout, whose constant header lines are its title lines here; 11 and 15 are comma
-- templates that write voucher lines; any other ID writes its title and end lines only.
-- USESTATE 'Y' marks the one layout in use.
CREATE TABLE FN_PZ_OUTPUT_STD (
  ID INTEGER NOT NULL PRIMARY KEY,
  CORPNAME VARCHAR(50),
  SOFTNAME VARCHAR(50),
  SOFTVERSION VARCHAR(30),
  PAGETITLE1 VARCHAR(100),
  PAGETITLE2 VARCHAR(100),
  PAGETITLE3 VARCHAR(100),
  PAGETITLE4 VARCHAR(100),
  PAGETITLE5 VARCHAR(100),
  PAGETITLE6 VARCHAR(100),
  PAGETITLE7 VARCHAR(100),
  PAGETITLE8 VARCHAR(100),
  PAGEEND1 VARCHAR(100),
  PAGEEND2 VARCHAR(100),
  PZTATLE VARCHAR(50),
  PZEND VARCHAR(50),
  INTERVAL VARCHAR(2),
  USESTATE VARCHAR(2),
  TATLESPECIAL VARCHAR(2),
  COMMENT VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER
);
INSERT INTO FN_PZ_OUTPUT_STD (ID, CORPNAME, SOFTNAME, SOFTVERSION, PAGETITLE1, PAGETITLE2, PAGETITLE3, INTERVAL,
                              USESTATE, COMMENT)
VALUES (1, 'Tarn', 'Tarn 总帐', '1.0 及以上', 'CROP=TARN', 'SOFTWARE=TARNZW', 'FUNCTION=PZ', '', 'Y',
        '固定格式，字段以%LX%分隔');
INSERT INTO FN_PZ_OUTPUT_STD (ID, CORPNAME, SOFTNAME, SOFTVERSION, PAGETITLE1, PAGEEND1, INTERVAL, USESTATE, COMMENT)
VALUES (11, 'Tarn', '通用文本凭证', '全部', '凭证引入文件', '文件结束', ',', '', '逗号分隔的凭证明细');
INSERT INTO FN_PZ_OUTPUT_STD (ID, CORPNAME, SOFTNAME, SOFTVERSION, PAGETITLE1, PAGETITLE2, PZTATLE, PZEND, PAGEEND1,
                              INTERVAL, USESTATE, COMMENT)
VALUES (15, 'Tarn', '分张文本凭证', '全部', '凭证引入文件', '日期,类别,凭证号,附件,摘要,科目,借方,贷方,数量',
        '[凭证]', '[凭证结束]', '文件结束', ',', '', '每张凭证前后加标识的逗号分隔明细');
