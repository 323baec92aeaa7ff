-- Numbered system states shared by several subsystems (run locks, flags, published
-- versions). Rows 9901, 9902 and 9903 hold the versions of the client, the application
-- server and the tools in strInfo; the update download of the application server writes
-- them, and for the client package also its SHA-256 (hex) in COMMENT.
CREATE TABLE Tarnsys_state (
  id INTEGER NOT NULL PRIMARY KEY,
  curState INTEGER DEFAULT 0,
  COMMENT VARCHAR(150),
  dateInfo TIMESTAMP,
  strInfo VARCHAR(50)
);

INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo) VALUES (9901, 0, '', '1.0.0');
INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo) VALUES (9902, 0, '', '1.0.0');
INSERT INTO Tarnsys_state (id, curState, COMMENT, strInfo) VALUES (9903, 0, '', '1.0.0');
