-- Indirect-material requests and change requests complete: the document's name and code, the
-- person it is for, the two audit stamps, the comment, the tick of the audit lists, the person
-- a transfer goes to; the lines' item copies, borrowed mark, price and the holding a change
-- line draws on (empContentsID); the holdings' closing and last-change columns. The copies
-- are as wide as their sources (HR_Personal, inv_items). New headers get CUR_STATE '1' from
-- the data module that inserts them, so the column keeps no default.
ALTER TABLE person_item_transactions_main ADD COLUMN OPERATE_DOC_NAME VARCHAR(50);
ALTER TABLE person_item_transactions_main ADD COLUMN OPERATE_DOC_CODE VARCHAR(30);
ALTER TABLE person_item_transactions_main ADD COLUMN Need_byID INTEGER;
ALTER TABLE person_item_transactions_main ADD COLUMN Need_byName VARCHAR(50);
ALTER TABLE person_item_transactions_main ADD COLUMN APPROVE1NAME VARCHAR(50);
ALTER TABLE person_item_transactions_main ADD COLUMN APPROVE1DATE TIMESTAMP;
ALTER TABLE person_item_transactions_main ADD COLUMN APPROVE2CODE VARCHAR(30);
ALTER TABLE person_item_transactions_main ADD COLUMN APPROVE2NAME VARCHAR(50);
ALTER TABLE person_item_transactions_main ADD COLUMN APPROVE2DATE TIMESTAMP;
ALTER TABLE person_item_transactions_main ADD COLUMN COMMENT VARCHAR(255);
ALTER TABLE person_item_transactions_main ADD COLUMN opState VARCHAR(1);
ALTER TABLE person_item_transactions_main ADD COLUMN MoveToCode VARCHAR(30);
ALTER TABLE person_item_transactions_main ADD COLUMN Request_Dept VARCHAR(20);
CREATE INDEX IX_person_item_tm_type_state ON person_item_transactions_main (Transaction_type, CUR_STATE);

ALTER TABLE person_item_transactions_detail ADD COLUMN UNIT_CODE VARCHAR(25);
ALTER TABLE person_item_transactions_detail ADD COLUMN MAP_NO VARCHAR(100);
ALTER TABLE person_item_transactions_detail ADD COLUMN SPECIFICATION VARCHAR(100);
ALTER TABLE person_item_transactions_detail ADD COLUMN ITEM_DESCRIPTION VARCHAR(255);
ALTER TABLE person_item_transactions_detail ADD COLUMN USE_TYPE VARCHAR(1);
ALTER TABLE person_item_transactions_detail ADD COLUMN UNIT_PRICE DOUBLE PRECISION;
ALTER TABLE person_item_transactions_detail ADD COLUMN empContentsID INTEGER;
ALTER TABLE person_item_transactions_detail ADD COLUMN ITEM_REVISION VARCHAR(20);

ALTER TABLE person_item_contents ADD COLUMN CLOSED_FLAG VARCHAR(1);
ALTER TABLE person_item_contents ADD COLUMN CLOSED_DATE TIMESTAMP;
ALTER TABLE person_item_contents ADD COLUMN CLOSED_REASON VARCHAR(100);
ALTER TABLE person_item_contents ADD COLUMN LAST_UPDATE_DATE TIMESTAMP;
ALTER TABLE person_item_contents ADD COLUMN LAST_UPDATED_BY INTEGER;
ALTER TABLE person_item_contents ADD COLUMN LAST_LOGIN_ID INTEGER;
