-- Currencies: the code (as FnExchangerate.MoneyCode) that customers and price lists carry.
CREATE TABLE FnMoneyType (
  MoneyCode VARCHAR(10) NOT NULL PRIMARY KEY,
  MoneyName VARCHAR(50),
  Description VARCHAR(100)
);
