-- Messaging: one row per message between two operators and per message to a work group.
-- The polls read one conversation of one day (a ChatTime range) and the unread messages to
-- an operator; the indexes serve exactly those.

-- SendID, RevID: Detail.ID of sender and receiver; SendName: the sender's login name;
-- RevName: the receiver's name as the sender's chat header showed it. HaveShow: 'N' unread,
-- 'Y' read (a null counts as unread when marking read). ChatTime: database server time.
CREATE TABLE IM_ChatInfo (
  SendID INTEGER NOT NULL,
  SendName VARCHAR(50),
  RevID INTEGER NOT NULL,
  RevName VARCHAR(50),
  ChatInfo VARCHAR(254),
  ChatTime TIMESTAMP,
  HaveShow VARCHAR(1)
);
CREATE INDEX IX_IM_ChatInfo_Conversation ON IM_ChatInfo (SendID, RevID, ChatTime);
CREATE INDEX IX_IM_ChatInfo_Unread ON IM_ChatInfo (RevID, HaveShow);

-- SendID: Detail.ID of the sender; GID: IM_Group_Base.ID of the group.
CREATE TABLE IM_Group_ChatInfo (
  SendID INTEGER NOT NULL,
  SendName VARCHAR(50),
  GID INTEGER NOT NULL,
  ChatInfo VARCHAR(254),
  ChatTime TIMESTAMP
);
CREATE INDEX IX_IM_Group_ChatInfo_Group ON IM_Group_ChatInfo (GID, ChatTime);
