-- Row 2 of the system states holds the period date from which the balances are to be rebuilt;
-- it stays empty until a balance update sets it, and a submitted voucher only ever lowers it.
-- Installations without the row get it here, so that lowering finds a row to change.
INSERT INTO Tarnsys_state (id, curState, COMMENT)
SELECT 2, 0, ''
WHERE NOT EXISTS (SELECT 1 FROM Tarnsys_state WHERE id = 2);
