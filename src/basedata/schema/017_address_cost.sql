-- Transport cost between two places (the items of standard code category 42). Every place
-- has its own (place, place) row, added by the shared data module when the system settings
-- close; MOVEABLE 'Y' or 'N'.
CREATE TABLE BAS_ADDRESS_COST (
  ADDRESS_START VARCHAR(50) NOT NULL,
  ADDRESS_END VARCHAR(50) NOT NULL,
  MOVE_COST DOUBLE PRECISION,
  MOVEABLE VARCHAR(1),
  COMMENT VARCHAR(100),
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  PRIMARY KEY (ADDRESS_START, ADDRESS_END)
);
