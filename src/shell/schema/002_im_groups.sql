-- Messaging work groups: the chat rooms of the internal messaging and their members.
-- Deleting an operator removes their memberships.

-- One row per group; GroupName is set at creation and not changed afterwards.
CREATE TABLE IM_Group_Base (
  ID INTEGER NOT NULL PRIMARY KEY,
  GroupName VARCHAR(50),
  COMMENT VARCHAR(100),
  CreateTime TIMESTAMP
);

-- One row per group and operator (Mid = Detail.ID); GName and MemberName are copies taken
-- when the member was added. HaveShowTime: when the member last read the group.
CREATE TABLE IM_Group_Member (
  GID INTEGER NOT NULL,
  GName VARCHAR(50),
  Mid INTEGER NOT NULL,
  MemberName VARCHAR(50),
  HaveShowTime TIMESTAMP,
  CONSTRAINT PK_IM_Group_Member PRIMARY KEY (GID, Mid)
);
CREATE INDEX IX_IM_Group_Member_Mid ON IM_Group_Member (Mid);
