-- Tables of the second MARC store, a database of its own ("<name>_second"), reached over a
-- connection of its own. Loaded by scripts/db on every start, so every statement must be safe to
-- repeat.
--
-- MARCFILE holds each record as ISO 2709 text, byte for byte (binary collation); MARCSCH indexes the
-- same records for the ISBN search, paired by NO. ITITLE, AUTHOR, PUBLISHER and PUBYEAR of MARCFILE
-- are searched by the detail search; the record creation leaves them empty, so they are nullable.
-- REGDATE is digit text ("yyyymmdd"), compared as text.
SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS MARCFILE (
  NO INT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NULL,
  GUBUN VARCHAR(2) NULL,
  REGDATE VARCHAR(14) NULL,
  MARCFILE MEDIUMTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  ITITLE VARCHAR(400) NULL,
  AUTHOR VARCHAR(200) NULL,
  PUBLISHER VARCHAR(200) NULL,
  PUBYEAR VARCHAR(100) NULL,
  KEY idx_MARCFILE_ISBN (ISBN),
  KEY idx_MARCFILE_REGDATE (GUBUN, REGDATE),
  KEY idx_MARCFILE_ITITLE (ITITLE),
  KEY idx_MARCFILE_AUTHOR (AUTHOR),
  KEY idx_MARCFILE_PUBLISHER (PUBLISHER),
  KEY idx_MARCFILE_PUBYEAR (PUBYEAR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS MARCSCH (
  NO INT NOT NULL PRIMARY KEY,
  ISBN VARCHAR(100) NULL,
  CHECKED VARCHAR(1) NULL,
  TITLE VARCHAR(400) NULL,
  ITITLE VARCHAR(400) NULL,
  AUTHOR VARCHAR(200) NULL,
  PUBLISHER VARCHAR(200) NULL,
  PUBYEAR VARCHAR(100) NULL,
  REGDATE VARCHAR(14) NULL,
  EDITDATE VARCHAR(14) NULL,
  GUBUN VARCHAR(2) NULL,
  KEY idx_MARCSCH_ISBN (ISBN),
  KEY idx_MARCSCH_ITITLE (ITITLE),
  KEY idx_MARCSCH_REGDATE (REGDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
