-- Document numbering rules: one row per kind of document (id = the kind). A code is the
-- prefix, the date and a counter of code_len digits that restarts each day; the counter
-- state (last_code_num, last_code_date) lives in the same row.

CREATE TABLE tblcode_publish (
  id INTEGER NOT NULL PRIMARY KEY,
  tbl_name VARCHAR(50),
  tbl_field VARCHAR(50),
  codetype VARCHAR(50),
  title VARCHAR(50),
  code_prefix VARCHAR(10),
  code_len INTEGER NOT NULL DEFAULT 4,
  last_code_num INTEGER NOT NULL DEFAULT 0,
  last_code_date TIMESTAMP,
  charField1 VARCHAR(50),
  charField2 VARCHAR(50),
  charField3 VARCHAR(50),
  charField4 VARCHAR(50),
  charField5 VARCHAR(50),
  COMMENT VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER
);

-- The rules of every kind of document the system numbers.
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (21, '销售订单', 'SO', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (2010, '销售退货', 'SR', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (3010, '送货单', 'DN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5011, '退货直接入库', 'RTI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5012, '退货降级入库', 'RTD', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5013, '退货待确认入库', 'RTC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5014, '退货报废入库', 'RTS', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (59, '销售出库', 'SOUT', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6012, '客户价格表', 'CP', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (1, 'MRP采购需求', 'MP', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (2, 'MRP外协需求', 'MS', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (3, 'MRP生产需求', 'MW', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6, '排产计划订单', 'AP', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (200, '独立需求订单', 'ID', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (201, '手工采购及外协需求', 'MR', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (202, 'MRP外协计划', 'SP', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (101, '采购订单', 'PO', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (102, '外协订单', 'SC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (4010, 'MRP建议采购订单', 'POM', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (4020, 'MRP建议外协订单', 'SCM', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (53, '采购入库', 'PIN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (57, '外协入库', 'SIN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (58, '外协发料', 'SOI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (63, '停止外协退料入库', 'SRT', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (72, '采购入库检验申请', 'PQC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (73, '外协入库检验申请', 'SQC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6016, '生产订单', 'WO', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6017, '手工生产订单工序', 'WOL', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6011, '销售退货返工订单', 'RW', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6015, '补料增加工序', 'WOP', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5101, '工票', 'WT', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5310, '补料申请', 'EM', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6013, '车间退料申请', 'WRQ', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (55, '完工入库', 'FIN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (74, '完工入库检验申请', 'FQC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (56, '生产领料', 'WI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (51, '其他入库', 'IN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (52, '其他出库', 'OUT', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (60, '非生产领料出库', 'NPO', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (61, '非生产退库', 'NPR', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (62, '生产余料入库', 'LIN', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6014, '车间退料入库', 'WRI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (7311, '批次拆分入库', 'SPL', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (7101, '入库批次号', 'LOT', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5301, '非生产物料申请', 'NPA', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (5302, '暂存非生产物料变更申请', 'NPC', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (1501, '设备点检', 'EI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (1502, '故障报告', 'FR', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (1503, '事故报告', 'AR', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (1504, '维修单', 'RO', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (6501, '产品档案', 'PD', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (81, '凭证', 'PZ', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (8021, '应付发票', 'API', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (8022, '付款单', 'PAY', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (8026, '应收发票', 'ARI', 4, 0);
INSERT INTO tblcode_publish (id, title, code_prefix, code_len, last_code_num) VALUES (8027, '收款单', 'REC', 4, 0);
