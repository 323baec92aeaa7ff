-- Currencies carry their creation stamp and their code in the outside finance package; fixed
-- rates their year and month and the rate at the month's end; floating rates their day. Rows
-- already there take the period from their creation date (0 without one, so that they order
-- alike on both databases).
ALTER TABLE FnMoneyType ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE FnMoneyType ADD COLUMN CREATED_BY INTEGER;
ALTER TABLE FnMoneyType ADD COLUMN OutMoneyCode VARCHAR(30);

ALTER TABLE FnExchangerate ADD COLUMN RateYear INTEGER;
ALTER TABLE FnExchangerate ADD COLUMN RateMonth INTEGER;
ALTER TABLE FnExchangerate ADD COLUMN EndForeignNum DOUBLE PRECISION;
ALTER TABLE FnExchangerate ADD COLUMN EndLocalNum DOUBLE PRECISION;
ALTER TABLE FnExchangerate ADD COLUMN CREATED_BY INTEGER;
UPDATE FnExchangerate
SET RateYear = COALESCE(CAST(SUBSTR(CAST(CREATION_DATE AS VARCHAR(30)), 1, 4) AS INTEGER), 0),
    RateMonth = COALESCE(CAST(SUBSTR(CAST(CREATION_DATE AS VARCHAR(30)), 6, 2) AS INTEGER), 0);
CREATE INDEX IX_FnExchangerate_period ON FnExchangerate (MoneyCode, RateYear, RateMonth);

ALTER TABLE FnExchangerate_Day ADD COLUMN RateDate TIMESTAMP;
ALTER TABLE FnExchangerate_Day ADD COLUMN CREATED_BY INTEGER;
UPDATE FnExchangerate_Day SET RateDate = CREATION_DATE;
CREATE INDEX IX_FnExchangerate_Day_rate ON FnExchangerate_Day (MoneyCode, RateDate);

-- The counter-account roles of the system vouchers, each with its label; a role the
-- installation lacks is added without an account.
ALTER TABLE FnAcFetch ADD COLUMN AcType VARCHAR(50);
INSERT INTO FnAcFetch (id, AcType)
SELECT t.id, t.label
FROM (SELECT 10 AS id, '外购件库存' AS label
      UNION ALL SELECT 20, '自制件库存'
      UNION ALL SELECT 25, '委外件库存'
      UNION ALL SELECT 30, '应付账款'
      UNION ALL SELECT 35, '委外加工费'
      UNION ALL SELECT 40, '应收账款'
      UNION ALL SELECT 50, '收款银行'
      UNION ALL SELECT 55, '付款银行'
      UNION ALL SELECT 60, '销售收入'
      UNION ALL SELECT 70, '销项税'
      UNION ALL SELECT 80, '进项税'
      UNION ALL SELECT 110, '完工入库人工'
      UNION ALL SELECT 120, '完工入库其他费用'
      UNION ALL SELECT 210, '委外在途物资'
      UNION ALL SELECT 230, '生产在途物资'
      UNION ALL SELECT 330, '异常出入库对方科目'
      UNION ALL SELECT 350, '盘点差异对方科目'
      UNION ALL SELECT 600, '汇兑损益') t
WHERE NOT EXISTS (SELECT 1 FROM FnAcFetch f WHERE f.id = t.id);
UPDATE FnAcFetch SET AcType = CASE id WHEN 10 THEN '外购件库存' WHEN 20 THEN '自制件库存'
  WHEN 25 THEN '委外件库存' WHEN 30 THEN '应付账款' WHEN 35 THEN '委外加工费' WHEN 40 THEN '应收账款'
  WHEN 50 THEN '收款银行' WHEN 55 THEN '付款银行' WHEN 60 THEN '销售收入' WHEN 70 THEN '销项税'
  WHEN 80 THEN '进项税' WHEN 110 THEN '完工入库人工' WHEN 120 THEN '完工入库其他费用'
  WHEN 210 THEN '委外在途物资' WHEN 230 THEN '生产在途物资' WHEN 330 THEN '异常出入库对方科目'
  WHEN 350 THEN '盘点差异对方科目' WHEN 600 THEN '汇兑损益' END
WHERE AcType IS NULL;
