-- Vouchers, payable and receivable invoices, payments and receipts, as far as the shared
-- services read them (work-list counters).

-- Voucher header: pz_state 'NEW'/'REEDIT' being entered, 'APPROVE' to 'APPROVE3' through
-- the audit levels; SourceType the kind of posting that wrote it.
CREATE TABLE FS_finance_pz_Main (
  id INTEGER NOT NULL PRIMARY KEY,
  pz_state VARCHAR(10),
  SourceType VARCHAR(20),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER
);

-- Payable and receivable invoices (curState 2 = waiting for audit) and their lines, tied
-- to the stock lines they invoice (sourceLineID).
CREATE TABLE FnApInvoice (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER
);

CREATE TABLE FnApInvoiceDetail (
  id INTEGER NOT NULL PRIMARY KEY,
  sourceLineID INTEGER,
  Pay DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_FnApInvoiceDetail_source ON FnApInvoiceDetail (sourceLineID);

CREATE TABLE FnArInvoice (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER
);

CREATE TABLE FnArInvoiceDetail (
  id INTEGER NOT NULL PRIMARY KEY,
  sourceLineID INTEGER,
  SendQty DOUBLE PRECISION DEFAULT 0,
  Price DOUBLE PRECISION DEFAULT 0,
  RecMoney DOUBLE PRECISION DEFAULT 0
);
CREATE INDEX IX_FnArInvoiceDetail_source ON FnArInvoiceDetail (sourceLineID);

-- Payments (HaveUsedMoney = the part already transferred) and receipts: curState 1
-- entered, 2 to the ledger.
CREATE TABLE FnApPay1 (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER,
  HaveUsedMoney DOUBLE PRECISION DEFAULT 0
);

CREATE TABLE FnReceipt (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER
);
