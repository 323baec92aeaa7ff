-- The sales delivery's columns of the stock documents. The header names the customer
-- (vendor_name as wide as CONSUMER_Detail.name, Vendor_id), the customer's order number
-- (WipOutDocCode as OM_So_Headers.PURCHASE_ORDER_CODE), the shipping method, the departments
-- that print the delivery note (EditDept as CONSUMER_Detail.OrderPrintDept), the payment days
-- and the tick of batch actions. A line carries the order line's currency, tax, customer plan
-- number (CstLotNo as OM_So_Lines.CstAddedInfo) and shipping columns (as SHIP_METHOD_SO,
-- SHIP_CODE_SO, SHIP_MONEY_SO), the sales-side confirmation prices and mark, a comment and the
-- order line's reference values.
ALTER TABLE inv_material_transactions_main ADD COLUMN DOC_CREATED_DATE TIMESTAMP;
ALTER TABLE inv_material_transactions_main ADD COLUMN vendor_name VARCHAR(100);
ALTER TABLE inv_material_transactions_main ADD COLUMN Vendor_id INTEGER;
ALTER TABLE inv_material_transactions_main ADD COLUMN WipOutDocCode VARCHAR(50);
ALTER TABLE inv_material_transactions_main ADD COLUMN SHIP_METHOD_CODE VARCHAR(30);
ALTER TABLE inv_material_transactions_main ADD COLUMN EditDept VARCHAR(255);
ALTER TABLE inv_material_transactions_main ADD COLUMN PAY_TIME_LONG INTEGER;
ALTER TABLE inv_material_transactions_main ADD COLUMN opState VARCHAR(1);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Currency VARCHAR(10);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN CurrencyPrice_NoTax DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN OutTaxRate DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN CstLotNo VARCHAR(50);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_METHOD_ACT VARCHAR(30);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_CODE_ACT VARCHAR(30);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN SHIP_MONEY_ACT DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Price_Of_Unit_DEPT DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Price_Of_Unit_DEPT_Notax DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN Price_Of_Unit_FIN_Notax DOUBLE PRECISION;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN DEPT_AFFIRM VARCHAR(1);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN COMMENT VARCHAR(200);
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue11 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue12 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue21 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue22 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue31 DOUBLE PRECISION DEFAULT 0;
ALTER TABLE inv_material_transactions_Detail ADD COLUMN refValue32 DOUBLE PRECISION DEFAULT 0;
