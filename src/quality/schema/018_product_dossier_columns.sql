-- Product dossiers opened by the product barcodes scanned at completion (PdtSN).
ALTER TABLE PdtDocumentMain ADD COLUMN ItemID INTEGER;
ALTER TABLE PdtDocumentMain ADD COLUMN ItemCode VARCHAR(30);
ALTER TABLE PdtDocumentMain ADD COLUMN ItemName VARCHAR(100);
ALTER TABLE PdtDocumentMain ADD COLUMN SPECIFICATION VARCHAR(100);
ALTER TABLE PdtDocumentMain ADD COLUMN MAP_NO VARCHAR(50);
ALTER TABLE PdtDocumentMain ADD COLUMN WipID INTEGER;
ALTER TABLE PdtDocumentMain ADD COLUMN WipCode VARCHAR(30);
ALTER TABLE PdtDocumentMain ADD COLUMN PdtSN VARCHAR(30);
ALTER TABLE PdtDocumentMain ADD COLUMN PdtOperateMan VARCHAR(50);
CREATE INDEX IX_PdtDocumentMain_sn ON PdtDocumentMain (PdtSN);
