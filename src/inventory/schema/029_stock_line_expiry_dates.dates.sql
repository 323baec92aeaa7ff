-- Before typed days were read as dates, SQLite kept the expiry day of a stock-in line typed in a
-- receipt's grid (of a purchase, subcontract, collective or work-order receipt, an offcut or a
-- split) as the operator typed it ("2027/6/30") or as an empty text for a cleared cell; the
-- line showed the text and its lot handed it on. The installer gives each of them the one
-- stored form (see Schema.h).
inv_material_transactions_Detail DateCanbeUsedTo
