-- Monthly business KPIs: one row per indicator with its recalculation flag and dates, one value
-- per indicator and finished month. The 28 computed indicators are seeded due for a full
-- calculation.
CREATE TABLE KPI_Main (
  ID INTEGER PRIMARY KEY,
  KPI_NAME VARCHAR(50),
  KPI_EngLish_NAME VARCHAR(50),
  comment VARCHAR(100),
  First_Business_DATE TIMESTAMP,
  Last_calculate_DATE TIMESTAMP,
  ReCalculate VARCHAR(10) DEFAULT 'Y'
);

CREATE TABLE KPI_Detail (
  Year INTEGER NOT NULL,
  Month INTEGER NOT NULL,
  MainID INTEGER NOT NULL,
  KpiValue DOUBLE PRECISION,
  Calculate_DATE TIMESTAMP,
  PRIMARY KEY (Year, Month, MainID)
);
CREATE INDEX IX_KPI_Detail_kpi ON KPI_Detail (MainID, Year, Month);

INSERT INTO KPI_Main (ID, KPI_NAME, KPI_EngLish_NAME, comment, ReCalculate) VALUES
  (2010, '销售订单金额', 'Sales orders taken', '当月接收的有效销售订单（已确认及以后状态）金额合计', 'Y'),
  (2015, '销售发货金额', 'Value shipped', '当月销售出库单行的单价乘数量合计', 'Y'),
  (2018, '销售收款金额', 'Money received', '当月登记的客户收款金额合计', 'Y'),
  (2020, '收款发货比(%)', 'Receipts to shipments (%)', '当月收款金额占发货金额的百分比', 'Y'),
  (2025, '发货环比增长(%)', 'Shipment growth (%)', '当月发货金额比上月增长的百分比', 'Y'),
  (2030, '累计下单客户数', 'Ordering customers', '截至月末下过有效订单的不同客户数', 'Y'),
  (2035, '下单客户比例(%)', 'Ordering customers (%)', '截至月末下过订单的客户占客户总数的百分比', 'Y'),
  (2040, '在用产品BOM数', 'Products with a BOM', '截至月末建立且在用的产品BOM的不同产品数', 'Y'),
  (2045, 'BOM产品下单比例(%)', 'BOM products ordered (%)', '有产品BOM的产品中截至月末已被订购的百分比', 'Y'),
  (4010, '采购准时到货率(%)', 'On-time purchase receipts (%)', '当月采购入库行中在承诺日期前三天到后一天之间到货的百分比', 'Y'),
  (4013, '采购订单金额', 'Purchase orders placed', '当月新建采购订单行的单价乘数量合计', 'Y'),
  (4015, '采购环比下降(%)', 'Purchasing decrease (%)', '当月采购订单金额比上月下降的百分比', 'Y'),
  (4020, '采购检验合格批率(%)', 'Purchase lots passed (%)', '当月采购来料检验中判定合格的批次百分比', 'Y'),
  (5010, '生产入库金额', 'Production receipts', '当月生产入库行按物料单价计的金额合计', 'Y'),
  (5015, '生产增值金额', 'Value added', '当月生产入库金额减生产领料金额，不小于零', 'Y'),
  (5020, '生产准时入库率(%)', 'Production on time (%)', '当月生产入库数量中在工单完工日期前入库的百分比', 'Y'),
  (5030, '人均生产增值', 'Value added per operator', '当月生产增值金额除以报工的不同员工数', 'Y'),
  (5035, '报工一次合格率(%)', 'First-pass yield (%)', '当月工序报工合格数量占完成数量的百分比', 'Y'),
  (6010, '采购来料合格率(%)', 'Purchase inspection yield (%)', '当月采购来料检验的合格数量占检验数量的百分比', 'Y'),
  (6015, '外协来料合格率(%)', 'Subcontract inspection yield (%)', '当月外协来料检验的合格数量占检验数量的百分比', 'Y'),
  (6020, '工序首检合格率(%)', 'First articles passed (%)', '当月送检的工序首检中判定合格的百分比', 'Y'),
  (6025, '工序检验合格率(%)', 'Process inspection yield (%)', '当月需检验工序的报工合格数量占完成数量的百分比', 'Y'),
  (6030, '巡检合格率(%)', 'Patrol checks passed (%)', '当月送检的巡检中判定合格的百分比', 'Y'),
  (6035, '生产入库检验合格率(%)', 'Production inspection yield (%)', '当月生产入库检验的合格数量占检验数量的百分比', 'Y'),
  (7010, '月末库存金额', 'Stock value', '截至月末全部入库减出库按物料单价计的金额，不小于零', 'Y'),
  (7015, '月末库存数量', 'Stock quantity', '截至月末全部入库减出库的数量，不小于零', 'Y'),
  (7020, '库存订单比(%)', 'Stock to orders (%)', '月末库存金额占当月销售订单金额的百分比', 'Y'),
  (7035, '平均库存天数', 'Days in stock', '当月出库行距其所耗入库行的平均天数（取整）', 'Y');

-- Date indexes where the indicators' month ranges had none; the stock documents have theirs.
CREATE INDEX IX_FnReceipt_created_kpi ON FnReceipt (CREATION_DATE);
CREATE INDEX IX_Qlt_Check_inWH_created_kpi ON Qlt_Check_inWH (CREATION_DATE);
CREATE INDEX IX_Qlt_Check_First_sent_kpi ON Qlt_Check_First (TIME_SendTOCheck);
