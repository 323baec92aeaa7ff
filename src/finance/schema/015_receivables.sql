-- Receivable statements, their lines and customer receipts get every column of their life:
-- statement number, customer, transfer operator and dates; the statement line's delivery
-- data, settlement-currency amounts, received amounts and exchange difference; the receipt's
-- number, currency, rate and write-off marks. The states stay numbers (statements 2 submitted,
-- 3 transferred, 4 written off; receipts 1 entered, 2 submitted, 3 used up), as the work-list
-- counters compare them.
ALTER TABLE FnArInvoice ADD COLUMN InvCode VARCHAR(30);
ALTER TABLE FnArInvoice ADD COLUMN Payment VARCHAR(50);
ALTER TABLE FnArInvoice ADD COLUMN other VARCHAR(50);
ALTER TABLE FnArInvoice ADD COLUMN CustomerID INTEGER;
ALTER TABLE FnArInvoice ADD COLUMN CustomerCode VARCHAR(30);
ALTER TABLE FnArInvoice ADD COLUMN CustomerName VARCHAR(50);
ALTER TABLE FnArInvoice ADD COLUMN Description VARCHAR(50);
ALTER TABLE FnArInvoice ADD COLUMN Audit1_code VARCHAR(20);
ALTER TABLE FnArInvoice ADD COLUMN Audit1_Name VARCHAR(30);
ALTER TABLE FnArInvoice ADD COLUMN Audit1_DATE TIMESTAMP;
ALTER TABLE FnArInvoice ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE FnArInvoice ADD COLUMN CREATED_BY INTEGER;
CREATE INDEX IX_FnArInvoice_customer ON FnArInvoice (CustomerID);
CREATE INDEX IX_FnArInvoice_state ON FnArInvoice (curState);
CREATE INDEX IX_FnArInvoice_created ON FnArInvoice (CREATION_DATE);

ALTER TABLE FnArInvoiceDetail ADD COLUMN MainID INTEGER;
ALTER TABLE FnArInvoiceDetail ADD COLUMN Line INTEGER;
ALTER TABLE FnArInvoiceDetail ADD COLUMN DelNo VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN DelDate TIMESTAMP;
ALTER TABLE FnArInvoiceDetail ADD COLUMN SOCode VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN CustomerPOCode VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN ItemCode VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN ItemName VARCHAR(50);
ALTER TABLE FnArInvoiceDetail ADD COLUMN CItemCode VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN LotNo VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN Price_NoTax DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN OutTaxRate DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN Currency VARCHAR(30);
ALTER TABLE FnArInvoiceDetail ADD COLUMN CurrencyPrice_NoTax DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN currencyMoney DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN RevCurrencyMoney DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN RateChgedMoney DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnArInvoiceDetail ADD COLUMN NdPayDate TIMESTAMP;
ALTER TABLE FnArInvoiceDetail ADD COLUMN Finish VARCHAR(1);
ALTER TABLE FnArInvoiceDetail ADD COLUMN Finish_DATE TIMESTAMP;
ALTER TABLE FnArInvoiceDetail ADD COLUMN comment VARCHAR(30);
CREATE INDEX IX_FnArInvoiceDetail_main ON FnArInvoiceDetail (MainID);

ALTER TABLE FnReceipt ADD COLUMN RecCode VARCHAR(30);
ALTER TABLE FnReceipt ADD COLUMN CustomerID INTEGER;
ALTER TABLE FnReceipt ADD COLUMN CustomerCode VARCHAR(30);
ALTER TABLE FnReceipt ADD COLUMN CustomerName VARCHAR(50);
ALTER TABLE FnReceipt ADD COLUMN Money DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnReceipt ADD COLUMN Currency VARCHAR(30);
ALTER TABLE FnReceipt ADD COLUMN OutTaxRate DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnReceipt ADD COLUMN Cinv VARCHAR(1);
ALTER TABLE FnReceipt ADD COLUMN Description VARCHAR(50);
ALTER TABLE FnReceipt ADD COLUMN oPstate VARCHAR(1);
ALTER TABLE FnReceipt ADD COLUMN Audit1_code VARCHAR(20);
ALTER TABLE FnReceipt ADD COLUMN Audit1_Name VARCHAR(30);
ALTER TABLE FnReceipt ADD COLUMN Audit1_DATE TIMESTAMP;
ALTER TABLE FnReceipt ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE FnReceipt ADD COLUMN CREATED_BY INTEGER;
ALTER TABLE FnReceipt ADD COLUMN HaveUsedMoney DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnReceipt ADD COLUMN ChgeDefMny DOUBLE PRECISION DEFAULT 0;
ALTER TABLE FnReceipt ADD COLUMN HaveChgeGL VARCHAR(1);
CREATE INDEX IX_FnReceipt_state ON FnReceipt (curState);
