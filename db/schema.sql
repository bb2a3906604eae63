-- Tables of the shared server. Loaded by scripts/db on every start, so every statement must be
-- safe to repeat.
--
-- Collations: the default is case-insensitive (the login finds an id whatever its letter case and
-- then compares the password exactly); the author-mark keys and the MARC text are binary, so that
-- keys differing only in case stay apart and a record comes back byte for byte.
-- Record text is MEDIUMTEXT: a record longer than 64 KiB must come back whole.
-- Date-times the program stamps are DATETIME and NULL while "not yet"; dates kept as digit text
-- ("yyyymmdd", "YYYYMMDDHHMMSS") stay text because they are compared as text.
-- Text columns are nullable (NULL reads as empty): writers that leave a column out, or bind an
-- empty value, never trip over NOT NULL. Length limits are generous but real: strict mode refuses
-- an over-long value instead of cutting it.
SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------------------------
-- Versions of the maker's tools; the updater compares the "marc" row with the program's stamp.
CREATE TABLE IF NOT EXISTS VERSION (
  TARGET VARCHAR(20) NOT NULL PRIMARY KEY,
  VERSION VARCHAR(40) NOT NULL DEFAULT '',
  EDITDATE DATETIME NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Author-mark tables: one code per key. Read whole in gubun order (nearest-key lookups) or one
-- key at a time. Keys are binary (code-point order is the dictionary order of Hangul syllables),
-- except the Cutter-Sanborn keys, which ignore letter case ("Smith J" and "SMITH J" are one key).
CREATE TABLE IF NOT EXISTS CARTER_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_CARTER_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS JANGILSE_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_JANGILSE_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS ORIENT_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_ORIENT_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS LEEJAESHUL2_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_LEEJAESHUL2_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS LEEJAESHUL5_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_LEEJAESHUL5_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS LEEJAESHUL6_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_LEEJAESHUL6_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS FIRST_CHAR_AUTHORCODE (
  gubun VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  code VARCHAR(50) NULL,
  UNIQUE KEY idx_FIRST_CHAR_AUTHORCODE_gubun (gubun)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Customer companies. NO is "largest + 1" (numbering helper: the key makes a second user's
-- insert of the same number fail and retry). ADMIN_LEVEL gates the main menu.
CREATE TABLE IF NOT EXISTS MOSSBANK_USER (
  NO INT NOT NULL PRIMARY KEY,
  OFFICECODE VARCHAR(50) NULL,
  OFFICEDEPT VARCHAR(200) NULL,
  ZIP VARCHAR(20) NULL,
  ADDRESS1 VARCHAR(300) NULL,
  ADDRESS2 VARCHAR(300) NULL,
  PHONE VARCHAR(50) NULL,
  GRADE VARCHAR(10) NULL,
  ADMIN_LEVEL VARCHAR(10) NULL,
  REGDATE VARCHAR(8) NULL,
  MONTHLY_PAY VARCHAR(20) NULL,
  MENU1 VARCHAR(1) NULL,
  MENU2 VARCHAR(1) NULL,
  MENU3 VARCHAR(1) NULL,
  MENU4 VARCHAR(1) NULL,
  MENU5 VARCHAR(1) NULL,
  MENU6 VARCHAR(1) NULL,
  MENU7 VARCHAR(1) NULL,
  MENU8 VARCHAR(1) NULL,
  MENU9 VARCHAR(1) NULL,
  MEMO TEXT NULL,
  CONTRACT_UNIT VARCHAR(20) NULL,
  KEY idx_MOSSBANK_USER_OFFICECODE (OFFICECODE),
  KEY idx_MOSSBANK_USER_OFFICEDEPT (OFFICEDEPT),
  KEY idx_MOSSBANK_USER_REGDATE (REGDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Program user accounts of three tools (TOOLNAME "M" is this program). The login matches ID
-- case-insensitively (default collation), then compares PASSWORD exactly in the program.
CREATE TABLE IF NOT EXISTS MOSSBANK_USER_PRG (
  NO INT NOT NULL PRIMARY KEY,
  ID VARCHAR(50) NULL,
  NAME VARCHAR(100) NULL,
  PASSWORD VARCHAR(100) NULL,
  EMAIL VARCHAR(200) NULL,
  HANDPHONE VARCHAR(50) NULL,
  OFFICEDEPT VARCHAR(200) NULL,
  OFFICECODE VARCHAR(50) NULL,
  TOOLNAME VARCHAR(10) NULL,
  PRG_REGDATE VARCHAR(8) NULL,
  LASTLOGIN DATETIME NULL,
  REMARK TEXT NULL,
  KEY idx_MOSSBANK_USER_PRG_ID (ID),
  KEY idx_MOSSBANK_USER_PRG_OFFICECODE (OFFICECODE),
  KEY idx_MOSSBANK_USER_PRG_NAME (NAME),
  KEY idx_MOSSBANK_USER_PRG_REGDATE (PRG_REGDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Sales notes; the server numbers them.
CREATE TABLE IF NOT EXISTS MOSSBANK_USER_HISTORY (
  NO INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  OFFICEDEPT VARCHAR(200) NULL,
  OFFICECODE VARCHAR(50) NULL,
  HISTORY TEXT NULL,
  INSDATE DATETIME NULL,
  EDITDATE DATETIME NULL,
  KEY idx_MOSSBANK_USER_HISTORY_OFFICECODE (OFFICECODE, INSDATE),
  KEY idx_MOSSBANK_USER_HISTORY_INSDATE (INSDATE),
  KEY idx_MOSSBANK_USER_HISTORY_EDITDATE (EDITDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Customer requests, written by another tool; this program only flips Complete ("Y"/"N").
CREATE TABLE IF NOT EXISTS MOSSBANK_Req_User (
  no INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Request TEXT NULL,
  Regdate DATETIME NULL,
  Complete VARCHAR(1) NULL DEFAULT 'N',
  KEY idx_MOSSBANK_Req_User_Complete (Complete, Regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The older account table. REGDATE and REGDATE_D hold what was typed; the logins are stamped by
-- other tools.
CREATE TABLE IF NOT EXISTS USER_INFO_C (
  NO INT NOT NULL PRIMARY KEY,
  ID VARCHAR(50) NULL,
  NAME VARCHAR(100) NULL,
  PASSWORD VARCHAR(100) NULL,
  EMAIL VARCHAR(200) NULL,
  OFFICEDEPT VARCHAR(200) NULL,
  OFFICECODE VARCHAR(50) NULL,
  GRADE VARCHAR(10) NULL,
  ADMIN_LEVEL VARCHAR(10) NULL,
  REGDATE VARCHAR(20) NULL,
  LASTLOGIN DATETIME NULL,
  MONTHLY_PAY VARCHAR(20) NULL,
  PHONE VARCHAR(50) NULL,
  HANDPHONE VARCHAR(50) NULL,
  ZIP VARCHAR(20) NULL,
  ADDRESS1 VARCHAR(300) NULL,
  ADDRESS2 VARCHAR(300) NULL,
  REMARK TEXT NULL,
  REGDATE_D VARCHAR(20) NULL,
  LASTLOGIN_D DATETIME NULL,
  MENU1 VARCHAR(1) NULL,
  MENU2 VARCHAR(1) NULL,
  MENU3 VARCHAR(1) NULL,
  MENU4 VARCHAR(1) NULL,
  MENU5 VARCHAR(1) NULL,
  MENU6 VARCHAR(1) NULL,
  MENU7 VARCHAR(1) NULL,
  MENU8 VARCHAR(1) NULL,
  MENU9 VARCHAR(1) NULL,
  KEY idx_USER_INFO_C_ID (ID),
  KEY idx_USER_INFO_C_OFFICECODE (OFFICECODE, REGDATE),
  KEY idx_USER_INFO_C_OFFICEDEPT (OFFICEDEPT),
  KEY idx_USER_INFO_C_NAME (NAME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- School register of the supplier companies; the server numbers the rows.
CREATE TABLE IF NOT EXISTS DLSMng (
  idx INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  school VARCHAR(200) NULL,
  tel VARCHAR(50) NULL,
  fax VARCHAR(50) NULL,
  damdangja VARCHAR(100) NULL,
  damdang_tel VARCHAR(50) NULL,
  kyuljae_damdangja VARCHAR(100) NULL,
  yonggikansu VARCHAR(20) NULL,
  tirabel VARCHAR(100) NULL,
  regnumprint VARCHAR(1) NULL,
  gauraegubun VARCHAR(20) NULL,
  use_program VARCHAR(50) NULL,
  jiyuek VARCHAR(20) NULL,
  dls_id VARCHAR(100) NULL,
  dls_pass VARCHAR(100) NULL,
  zipcode VARCHAR(20) NULL,
  juso VARCHAR(300) NULL,
  bigo TEXT NULL,
  officecode VARCHAR(50) NULL,
  KEY idx_DLSMng_officecode (officecode, idx)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- The shared MARC store. NO is "largest + 1" (numbering helper). REGDATE/EDITDATE are digit
-- texts ("yyyymmdd" or "YYYYMMDDHHMMSS") compared as text. COMPANY is left unset by the record
-- editor and the batch converter. TITLE/ITITLE and AUTHOR/PUBLISHER are cut to 400/100 characters
-- by every writer. Contains-searches of TITLE, AUTHOR, PUBLISHER scan their (column, REGDATE) index.
CREATE TABLE IF NOT EXISTS MARCTEXT (
  NO INT NOT NULL PRIMARY KEY,
  GUBUN VARCHAR(2) NULL,
  ISBN VARCHAR(100) NULL,
  ISBN_ETC VARCHAR(200) NULL,
  TITLE VARCHAR(400) NULL,
  ITITLE VARCHAR(400) NULL,
  AUTHOR VARCHAR(100) NULL,
  PUBLISHER VARCHAR(100) NULL,
  PUBYEAR VARCHAR(100) NULL,
  REGDATE VARCHAR(14) NULL,
  EDITDATE VARCHAR(14) NULL,
  COMPANY VARCHAR(50) NULL,
  MARCFILE MEDIUMTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  KEY idx_MARCTEXT_ISBN (ISBN, COMPANY),
  KEY idx_MARCTEXT_COMPANY (COMPANY),
  KEY idx_MARCTEXT_REGDATE (REGDATE),
  KEY idx_MARCTEXT_TITLE_REGDATE (TITLE, REGDATE),
  KEY idx_MARCTEXT_PUBYEAR (PUBYEAR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- A contains-search (LIKE '%word%') of TITLE, AUTHOR or PUBLISHER scans one of these narrow
-- indexes alone: the matches' NO and REGDATE are in it, so one pass counts them and picks the newest
-- page, and only the rows shown are read. A store made before these indexes gets them here.
ALTER TABLE MARCTEXT ADD INDEX IF NOT EXISTS idx_MARCTEXT_AUTHOR_REGDATE (AUTHOR, REGDATE);
ALTER TABLE MARCTEXT ADD INDEX IF NOT EXISTS idx_MARCTEXT_PUBLISHER_REGDATE (PUBLISHER, REGDATE);

-- Work lists (OFFICECODE, LISTNUM 1..50, LISTNAME) and per-user scratch copies of the upload
-- grid (LISTNUM NULL, NO and the FILELEN..TOTTITLE columns). Rows of one list share a number,
-- so the key is a surrogate. The scratch copy must give back the grid's texts exactly: no
-- limits below those of the grid's sources.
CREATE TABLE IF NOT EXISTS MARCTEMP (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  NO INT NULL,
  NUM INT NULL,
  SNO INT NULL,
  ISBN VARCHAR(100) NULL,
  SRH_ISBN VARCHAR(100) NULL,
  GUBUN VARCHAR(20) NULL,
  TITLE TEXT NULL,
  AUTHOR TEXT NULL,
  PUBLISHER TEXT NULL,
  PUBYEAR VARCHAR(200) NULL,
  MARCFILE MEDIUMTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  FILELEN VARCHAR(200) NULL,
  DDC VARCHAR(200) NULL,
  KDC VARCHAR(200) NULL,
  LAN1 VARCHAR(200) NULL,
  LAN2 VARCHAR(200) NULL,
  PAGE VARCHAR(200) NULL,
  TOTTITLE TEXT NULL,
  REGDATE VARCHAR(8) NULL,
  USERID VARCHAR(50) NULL,
  OFFICECODE VARCHAR(50) NULL,
  LISTNAME VARCHAR(200) NULL,
  LISTNUM INT NULL,
  KEY idx_MARCTEMP_LISTNAME (OFFICECODE, LISTNAME),
  KEY idx_MARCTEMP_LISTNUM (LISTNUM),
  KEY idx_MARCTEMP_USERID (USERID, LISTNUM, NO),
  KEY idx_MARCTEMP_REGDATE (REGDATE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Joint-work projects: one row per project ("largest no + 1"; the code names it everywhere).
CREATE TABLE IF NOT EXISTS projectMng (
  no INT NOT NULL PRIMARY KEY,
  projectCode VARCHAR(50) NOT NULL,
  ProjectName VARCHAR(200) NULL,
  regManager VARCHAR(50) NULL,
  regdate DATETIME NULL,
  completeYn VARCHAR(1) NULL,
  nappumYn VARCHAR(1) NULL,
  companycode VARCHAR(50) NULL,
  UNIQUE KEY idx_projectMng_projectCode (projectCode),
  KEY idx_projectMng_companycode (companycode, regdate),
  KEY idx_projectMng_regdate (regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Order-sheet lines of a project; "no" comes from the sheet and repeats across projects.
CREATE TABLE IF NOT EXISTS project_excel (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no INT NULL,
  projectcode VARCHAR(50) NULL,
  isbn VARCHAR(100) NULL,
  title TEXT NULL,
  author TEXT NULL,
  publisher TEXT NULL,
  pubyear VARCHAR(200) NULL,
  price VARCHAR(100) NULL,
  unit VARCHAR(100) NULL,
  KEY idx_project_excel_projectcode (projectcode, no)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Records of a project, replaced whole by each project save; "no" is the grid's running number.
CREATE TABLE IF NOT EXISTS project_tmpMarc (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  no INT NULL,
  projectcode VARCHAR(50) NULL,
  isbn VARCHAR(100) NULL,
  title TEXT NULL,
  author TEXT NULL,
  publisher TEXT NULL,
  pubyear VARCHAR(200) NULL,
  marctext MEDIUMTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  firstregid VARCHAR(50) NULL,
  firstregdate DATETIME NULL,
  modifyid VARCHAR(50) NULL,
  modifydate DATETIME NULL,
  sno INT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- DDC / LC class / subject heading pairs (read only).
CREATE TABLE IF NOT EXISTS CONVERT_DDC_LC (
  NO INT NOT NULL PRIMARY KEY,
  DDC VARCHAR(50) NULL,
  LC VARCHAR(50) NULL,
  SUBJECT VARCHAR(500) NULL,
  KEY idx_CONVERT_DDC_LC_DDC (DDC),
  KEY idx_CONVERT_DDC_LC_LC (LC)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Book data (conversion): uploaded book-data rows, one column per MARC element ("T_" + tag +
-- indicators + subfield + meaning), read by the record builders; BNO is the row number. Another
-- tool uploads them; this program only reads. Most columns are TEXT: 128 VARCHAR(255) columns
-- would exceed the row size (error 1118).
CREATE TABLE IF NOT EXISTS BOOKDATA (
  BNO INT NOT NULL,
  T_000_A_TYPE2 VARCHAR(20) NULL,
  T_007_TYPE TEXT NULL,
  T_020_A_ISBN VARCHAR(100) NULL,
  T_020_G_ISBN TEXT NULL,
  T_020_A_ISBN_ST TEXT NULL,
  T_020_A_ISBN_ETC TEXT NULL,
  T_022_A_ISSN TEXT NULL,
  T_034_A_MAPCODE TEXT NULL,
  T_040_A_REG_DEPART TEXT NULL,
  T_040_C_MOD_DEPART TEXT NULL,
  T_041_A_LANG TEXT NULL,
  T_041_H_LANG TEXT NULL,
  T_049_A_REG_NUM TEXT NULL,
  T_049_F_CODE TEXT NULL,
  T_050_00_A_DDC TEXT NULL,
  T_050_04_A_DDC TEXT NULL,
  T_050_B4_A_DDC TEXT NULL,
  T_050_B0_A_DDC TEXT NULL,
  T_056_A_CALL TEXT NULL,
  T_056_A_CALL_PC TEXT NULL,
  T_082_A_CALL TEXT NULL,
  T_082_00_A_CALL TEXT NULL,
  T_082_04_A_CALL TEXT NULL,
  T_082_A_CALL_PC TEXT NULL,
  T_090_A_LIBCODE TEXT NULL,
  T_090_B_AUTHOR_CODE TEXT NULL,
  T_240_A_UNITY_TITLE TEXT NULL,
  T_245_A_TITLE TEXT NULL,
  T_245_20_A_TITLE TEXT NULL,
  T_245_00_A_TITLE TEXT NULL,
  T_245_02_A_TITLE TEXT NULL,
  T_245_03_A_TITLE TEXT NULL,
  T_245_04_A_TITLE TEXT NULL,
  T_245_10_A_TITLE TEXT NULL,
  T_245_12_A_TITLE TEXT NULL,
  T_245_13_A_TITLE TEXT NULL,
  T_245_14_A_TITLE TEXT NULL,
  T_245_15_A_TITLE TEXT NULL,
  T_245_X_EQUALITY_TITLE TEXT NULL,
  T_245_B_TITLE TEXT NULL,
  T_245_C_ETC_TITLE TEXT NULL,
  T_245_N_VOLNUM TEXT NULL,
  T_245_P_VOL_TITLE TEXT NULL,
  T_245_D_AUTH TEXT NULL,
  T_245_E_AUTH TEXT NULL,
  T_245_E_CAUTH TEXT NULL,
  T_246_I_SUBTITLE TEXT NULL,
  T_246_1B_I_TITLE TEXT NULL,
  T_246_1B_A_TITLE TEXT NULL,
  T_246_11_A_TITLE TEXT NULL,
  T_246_12_A_TITLE TEXT NULL,
  T_246_13_A_TITLE TEXT NULL,
  T_246_14_A_TITLE TEXT NULL,
  T_246_15_A_TITLE TEXT NULL,
  T_246_16_A_TITLE TEXT NULL,
  T_246_17_A_TITLE TEXT NULL,
  T_246_18_A_TITLE TEXT NULL,
  T_246_19_A_TITLE TEXT NULL,
  T_250_A_EDIT TEXT NULL,
  T_255_A_SCALE TEXT NULL,
  T_260_A_PUB_LOCATION TEXT NULL,
  T_260_B_PUBLICATION TEXT NULL,
  T_260_C_PUBYEAR TEXT NULL,
  T_300_A_PAGE TEXT NULL,
  T_300_B_INSET TEXT NULL,
  T_300_C_SZ_HIGH TEXT NULL,
  T_300_E_DATA2 TEXT NULL,
  T_440_A_TITLE TEXT NULL,
  T_440_10_A_TITLE TEXT NULL,
  T_440_N_VOL_NUM TEXT NULL,
  T_440_P_PYUN_TITLE TEXT NULL,
  T_440_V_VOL TEXT NULL,
  T_490_A_TITLE TEXT NULL,
  T_490_0B_A_TITLE TEXT NULL,
  T_490_1B_A_TITLE TEXT NULL,
  T_500_A_GENERAL_NOTE_1 TEXT NULL,
  T_500_A_GENERAL_NOTE_2 TEXT NULL,
  T_500_A_GENERAL_NOTE_3 TEXT NULL,
  T_502_A_THESIS TEXT NULL,
  T_502_0B_A_THESIS TEXT NULL,
  T_502_1B_A_THESIS TEXT NULL,
  T_502_B_DEGREE_AGENCY TEXT NULL,
  T_502_C_MAJOR TEXT NULL,
  T_502_D_DEGREE_YEAR TEXT NULL,
  T_504_A_BIBLIOGRAPHY_NOTE TEXT NULL,
  T_505_A_CONTENTS_NOTE TEXT NULL,
  T_505_00_A_CONTENTS_NOTE TEXT NULL,
  T_505_0B_A_CONTENTS_NOTE TEXT NULL,
  T_521_A_READERSHIP TEXT NULL,
  T_525_A_BUROK TEXT NULL,
  T_534_A_ORIGIN_JUGI TEXT NULL,
  T_536_A_FUNDINFORM_JUGI TEXT NULL,
  T_586_A_PRIZE_JUGI TEXT NULL,
  T_600_10_A_SUBJECT_PERSONNAME TEXT NULL,
  T_600_14_A_SUBJECT_PERSONNAME TEXT NULL,
  T_610_10_A_SUBJECT_ORGANICNAME TEXT NULL,
  T_610_20_A_SUBJECT_ORGANICNAME TEXT NULL,
  T_610_B4_A_SUBJECT_ORGANICNAME TEXT NULL,
  T_611_10_A_SUBJECT_ORGANICNAME TEXT NULL,
  T_630_A_UNITY_TITLE TEXT NULL,
  T_630_00_A_UNITY_TITLE TEXT NULL,
  T_650_B0_A_SUBJECT_TITLE TEXT NULL,
  T_650_B4_A_SUBJECT_TITLE TEXT NULL,
  T_651_B0_A_SUBJECT_LANDNAME TEXT NULL,
  T_651_B4_A_SUBJECT_LANDNAME TEXT NULL,
  T_653_A_TOPICWORD TEXT NULL,
  T_700_A_AUTHNAME TEXT NULL,
  T_700_A_CAUTHNAME TEXT NULL,
  T_700_0B_A_AUTHNAME TEXT NULL,
  T_700_1B_A_AUTHNAME TEXT NULL,
  T_710_A_CORPORATENAME TEXT NULL,
  T_710_2B_A_CORPORATENAME TEXT NULL,
  T_740_A_TITLE TEXT NULL,
  T_740_B2_A_TITLE TEXT NULL,
  T_740_0B_A_TITLE TEXT NULL,
  T_900_10_A_AUTHOR_NAME TEXT NULL,
  T_910_B0_A_ORGANIC_NAME TEXT NULL,
  T_940_A_TITLE TEXT NULL,
  T_949_A_TITLE TEXT NULL,
  T_950_0B_B_PRICE TEXT NULL,
  T_950_0B_B_PRICE_BK TEXT NULL,
  T_950_0B_C_SET_PRICE TEXT NULL,
  T_950_1B_C_ASSUME_PRICE TEXT NULL,
  T_245_A_ITITL TEXT NULL,
  T_966_A_PUBDATE TEXT NULL,
  DATE_IN DATETIME NULL,
  Upload_filename VARCHAR(255) NULL,
  PRIMARY KEY (BNO),
  KEY idx_BOOKDATA_TYPE2 (T_000_A_TYPE2, BNO),
  KEY idx_BOOKDATA_ISBN (T_020_A_ISBN),
  KEY idx_BOOKDATA_DATE_IN (DATE_IN),
  KEY idx_BOOKDATA_Upload_filename (Upload_filename)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Work lists and projects: the saved-lists grid is counted on an index alone (never reading
-- MARCFILE), and a project's records are read in saved order on their code.
CREATE INDEX IF NOT EXISTS idx_MARCTEMP_worklists ON MARCTEMP (OFFICECODE, LISTNUM, LISTNAME, REGDATE, USERID);
CREATE INDEX IF NOT EXISTS idx_project_tmpMarc_code_id ON project_tmpMarc (projectcode);
-- Every index is written for every row a 100,000-record save inserts: (OFFICECODE, LISTNUM) is the
-- head of idx_MARCTEMP_worklists, and project records are found by code alone (in id order, which
-- the code index keeps), never by (projectcode, no).
DROP INDEX IF EXISTS idx_MARCTEMP_OFFICECODE ON MARCTEMP;
DROP INDEX IF EXISTS idx_project_tmpMarc_projectcode ON project_tmpMarc;

-- INFO_BOOK record builder: the book data of the individual creation window, one column per MARC
-- element. Sites load their own rows; nothing here writes it. Indexed columns are VARCHAR.
CREATE TABLE IF NOT EXISTS INFO_BOOK (
  IBNO INT NOT NULL,
  DATE_IN DATETIME NULL,
  T_000_A_TYPE2 VARCHAR(10) NULL,
  T_000_A_PAN TEXT NULL,
  T_020_A_ISBN VARCHAR(100) NULL,
  T_020_A_ISBN_BK TEXT NULL,
  T_020_A_ISBN_ST TEXT NULL,
  T_022_A_ISSN TEXT NULL,
  T_041_A_LANG TEXT NULL,
  T_041_H_LANG TEXT NULL,
  T_056_A_CALL TEXT NULL,
  T_056_A_CALL_PC TEXT NULL,
  T_082_A_CALL TEXT NULL,
  T_082_A_CALL_PC TEXT NULL,
  T_090_A_KDCDDC TEXT NULL,
  T_090_B_AUTHORCODE TEXT NULL,
  T_090_C_VOL TEXT NULL,
  T_100_A_AUTH TEXT NULL,
  T_110_A_AGENCY TEXT NULL,
  T_110_B_SUBAGENCY TEXT NULL,
  T_111_A_MEETINGNAME TEXT NULL,
  T_240_A_UNITY_TITLE TEXT NULL,
  T_245_A_TITLE TEXT NULL,
  T_245_X_EQUALITY_TITLE TEXT NULL,
  T_245_B_TITLE TEXT NULL,
  T_245_C_ETC_TITLE TEXT NULL,
  T_245_D_AUTH TEXT NULL,
  T_245_E_AUTH_A TEXT NULL,
  T_245_E_AUTH_B TEXT NULL,
  T_246_A_TITLE TEXT NULL,
  T_246_B_SUBTITLE TEXT NULL,
  T_250_A_EDIT TEXT NULL,
  T_260_A_PUBL TEXT NULL,
  T_260_B_PUBL TEXT NULL,
  T_260_C_ISSUED TEXT NULL,
  T_300_A_PAGE TEXT NULL,
  T_300_B_INSET TEXT NULL,
  T_300_C_SZ_HIGH TEXT NULL,
  T_300_E_DATA2 TEXT NULL,
  T_440_A_TITLE TEXT NULL,
  T_440_X_EQUALITY_SERIESTITLE TEXT NULL,
  T_440_V_VOL TEXT NULL,
  T_490_A_TITLE TEXT NULL,
  T_500_A_COMM TEXT NULL,
  T_500_A_GENERAL_NOTE_1 TEXT NULL,
  T_500_A_GENERAL_NOTE_2 TEXT NULL,
  T_500_A_GENERAL_NOTE_3 TEXT NULL,
  T_500_G_COVER_TITLE TEXT NULL,
  T_500_H_SIDE_TITLE TEXT NULL,
  T_500_K_ETC_TITLE TEXT NULL,
  T_504_A_BIBLIOGRAPHY_NOTE TEXT NULL,
  T_505_A_CONTENTS_NOTE TEXT NULL,
  T_507_A_AUTH TEXT NULL,
  T_507_T_TITLE TEXT NULL,
  T_521_A_READERSHIP TEXT NULL,
  T_650_A_SUBJECT TEXT NULL,
  T_6XX_A_SUBJ TEXT NULL,
  T_700_A_AUTH TEXT NULL,
  T_700_A_PERSONALNAME_1 TEXT NULL,
  T_700_E_ROLE_1 TEXT NULL,
  T_700_A_PERSONALNAME_2 TEXT NULL,
  T_700_E_ROLE_2 TEXT NULL,
  T_700_A_PERSONALNAME_3 TEXT NULL,
  T_700_E_ROLE_3 TEXT NULL,
  T_700_A_PERSONALNAME_4 TEXT NULL,
  T_700_E_ROLE_4 TEXT NULL,
  T_710_A_CORPORATENAME_1 TEXT NULL,
  T_710_E_ROLE_1 TEXT NULL,
  T_710_A_CORPORATENAME_2 TEXT NULL,
  T_710_E_ROLE_2 TEXT NULL,
  T_710_A_CORPORATENAME_3 TEXT NULL,
  T_710_E_ROLE_3 TEXT NULL,
  T_710_A_CORPORATENAME_4 TEXT NULL,
  T_710_E_ROLE_4 TEXT NULL,
  T_711_A_MEETINGNAME TEXT NULL,
  T_711_N_INNING TEXT NULL,
  T_950_B_PRIC TEXT NULL,
  T_245_A_ITITL TEXT NULL,
  T_966_A_ISSUED_EXT TEXT NULL,
  PRIMARY KEY (IBNO),
  KEY idx_INFO_BOOK_ISBN (T_020_A_ISBN),
  KEY idx_INFO_BOOK_TYPE2_DATE_IN (T_000_A_TYPE2, DATE_IN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Open-API book searches and the new-book catalogue: the catalogue, its category tree and the
-- search terms an earlier search did not find.
CREATE TABLE IF NOT EXISTS BookMng (
  idx INT NOT NULL AUTO_INCREMENT,
  category1 VARCHAR(100) NULL,
  category2 VARCHAR(100) NULL,
  category3 VARCHAR(100) NULL,
  isbn VARCHAR(30) NULL,
  title VARCHAR(500) NULL,
  subtitle VARCHAR(500) NULL,
  originaltitle VARCHAR(500) NULL,
  author VARCHAR(500) NULL,
  pub VARCHAR(200) NULL,
  pubdate VARCHAR(30) NULL,
  price INT NULL,
  amount INT NULL,
  page VARCHAR(20) NULL,
  bookintro MEDIUMTEXT NULL,
  bookindex MEDIUMTEXT NULL,
  bookauthorintro MEDIUMTEXT NULL,
  id VARCHAR(50) NULL,
  officecode VARCHAR(50) NULL,
  regdate DATETIME NULL,
  status VARCHAR(50) NULL,
  PRIMARY KEY (idx),
  KEY idx_BookMng_isbn (isbn),
  KEY idx_BookMng_officecode (officecode),
  KEY idx_BookMng_category (category1, category2, category3),
  KEY idx_BookMng_pubdate (pubdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS BookMng_category (
  category1 VARCHAR(100) NOT NULL DEFAULT '',
  category2 VARCHAR(100) NOT NULL DEFAULT '',
  category3 VARCHAR(100) NOT NULL DEFAULT '',
  UNIQUE KEY uq_BookMng_category (category1, category2, category3)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- KEYWORD holds the term's UTF-8 bytes as the outside loader wrote them.
CREATE TABLE IF NOT EXISTS NOT_SEARCHTOLBRIN (
  NO INT NOT NULL AUTO_INCREMENT,
  KEYWORD VARBINARY(1024) NULL,
  chk CHAR(1) NULL,
  idate DATETIME NULL,
  PRIMARY KEY (NO),
  KEY idx_NOT_SEARCHTOLBRIN_idate (idate, NO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Class browser: the KDC and DDC class tables, read only (each site loads its own licensed tables).
CREATE TABLE IF NOT EXISTS KDC_TABLE (
  CODE VARCHAR(20) NOT NULL,
  CONTENTS VARCHAR(1000) NOT NULL DEFAULT '',
  KEY idx_KDC_TABLE_CODE (CODE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS DDC_TABLE (
  CODE VARCHAR(20) NOT NULL,
  CONTENTS VARCHAR(1000) NOT NULL DEFAULT '',
  KEY idx_DDC_TABLE_CODE (CODE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Supply orders: the order book, the supplier register and the clock keys that name order lists,
-- purchase orders and new-book orders.
CREATE TABLE IF NOT EXISTS OrderDetailMng (
  idx INT NOT NULL AUTO_INCREMENT,
  odkey VARCHAR(19) NULL,
  odlistname VARCHAR(60) NULL,
  odregdate DATETIME NULL,
  odisbn VARCHAR(50) NULL,
  odjumuncom VARCHAR(50) NULL,
  odbaljucom VARCHAR(100) NULL,
  odbaljucom2 VARCHAR(100) NULL,
  odbaljucom3 VARCHAR(100) NULL,
  odsuseonum VARCHAR(100) NULL,
  odtitle VARCHAR(200) NULL,
  odauthor VARCHAR(100) NULL,
  odpub VARCHAR(50) NULL,
  odpubdate VARCHAR(50) NULL,
  odprice INT NOT NULL DEFAULT 0,
  odamount INT NOT NULL DEFAULT 0,
  odemergency VARCHAR(50) NULL,
  odbalju DATETIME NULL,
  odbalju2 DATETIME NULL,
  odbalju3 DATETIME NULL,
  odbaljunum VARCHAR(17) NULL,
  odbaljuamount INT NOT NULL DEFAULT 0,
  odipgo DATETIME NULL,
  odipgoamount INT NOT NULL DEFAULT 0,
  odchulgo DATETIME NULL,
  odchulgoamount INT NOT NULL DEFAULT 0,
  odpayment VARCHAR(50) NULL,
  odpaymentdate DATETIME NULL,
  oddc VARCHAR(50) NULL,
  odslip_no VARCHAR(50) NULL,
  odid VARCHAR(50) NULL,
  odofficecode VARCHAR(50) NULL,
  odcause1 VARCHAR(20) NULL,
  odcause2 VARCHAR(20) NULL,
  odcause3 VARCHAR(20) NULL,
  odcausememo1 VARCHAR(1000) NULL,
  odcausememo2 VARCHAR(1000) NULL,
  odcausememo3 VARCHAR(1000) NULL,
  -- odpubdate as "yyyymmdd", keyed as BookMng.pubdate_key is (see there).
  odpubdate_key VARCHAR(8)
    AS (NULLIF(REGEXP_REPLACE(CASE
      WHEN TRIM(IFNULL(odpubdate, '')) REGEXP '^[A-Za-z]{3,9}\\.?[ ,]*[0-9]{4}$' AND MOD(LOCATE(LOWER(LEFT(TRIM(IFNULL(odpubdate, '')), 3)), 'janfebmaraprmayjunjulaugsepoctnovdec'), 3) = 1
      THEN CONCAT(RIGHT(TRIM(IFNULL(odpubdate, '')), 4), LPAD((LOCATE(LOWER(LEFT(TRIM(IFNULL(odpubdate, '')), 3)), 'janfebmaraprmayjunjulaugsepoctnovdec') + 2) DIV 3, 2, '0'), '00')
      WHEN IFNULL(odpubdate, '') REGEXP '^[^0-9]*[0-9]{1,3}[^0-9]+[0-9]' THEN ''
      ELSE REGEXP_REPLACE(LEFT(REGEXP_REPLACE(REGEXP_REPLACE(REGEXP_REPLACE(IFNULL(odpubdate, ''),
        '(?<![0-9])([0-9])(?![0-9])', '0\\1'), '[^0-9]', ''), '^([0-9]{6})$', '\\100'), 8), '^([0-9]{4})$', '\\10000')
      END, '^((1[5-9]|20)[0-9]{2}(0[0-9]|1[0-2])([0-2][0-9]|3[01]))$|^.*$', '\\1'), '')) STORED COMMENT 'yyyymmdd key, form 2',
  PRIMARY KEY (idx),
  KEY idx_OrderDetailMng_key (odkey, idx),
  KEY idx_OrderDetailMng_office (odofficecode, idx),
  KEY idx_OrderDetailMng_office_list (odofficecode, odlistname),
  KEY idx_OrderDetailMng_office_baljunum (odofficecode, odbaljunum),
  KEY idx_OrderDetailMng_listname (odlistname),
  KEY idx_OrderDetailMng_isbn (odisbn),
  KEY idx_OrderDetailMng_regdate (odregdate),
  KEY idx_OrderDetailMng_balju (odbalju, odkey),
  KEY idx_OrderDetailMng_ipgo (odipgo),
  KEY idx_OrderDetailMng_chulgo (odchulgo),
  KEY idx_OrderDetailMng_baljucom (odbaljucom),
  KEY idx_OrderDetailMng_baljucom2 (odbaljucom2),
  KEY idx_OrderDetailMng_baljucom3 (odbaljucom3),
  KEY idx_OrderDetailMng_pubdate_key (odpubdate_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- The publication-date key of an order book made before it or before its present form: added or
-- rebuilt, with its index, in one step that copies the table once. The column's comment names the
-- form; a table already in it is left alone (DO 0), so running this file again copies nothing and
-- takes no lock on the order book. Raise the form in the comment whenever the expression changes.
SET @mossbank_schema_step = IF((SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'OrderDetailMng'
      AND COLUMN_NAME = 'odpubdate_key' AND COLUMN_COMMENT = 'yyyymmdd key, form 2') = 1
    AND (SELECT count(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'OrderDetailMng'
      AND INDEX_NAME = 'idx_OrderDetailMng_pubdate_key') > 0,
  'DO 0',
  CONCAT('ALTER TABLE OrderDetailMng ', IF((SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'OrderDetailMng'
      AND COLUMN_NAME = 'odpubdate_key') = 1, 'MODIFY', 'ADD'),
  ' COLUMN odpubdate_key VARCHAR(8)
    AS (NULLIF(REGEXP_REPLACE(CASE
      WHEN TRIM(IFNULL(odpubdate, '''')) REGEXP ''^[A-Za-z]{3,9}\\\\.?[ ,]*[0-9]{4}$'' AND MOD(LOCATE(LOWER(LEFT(TRIM(IFNULL(odpubdate, '''')), 3)), ''janfebmaraprmayjunjulaugsepoctnovdec''), 3) = 1
      THEN CONCAT(RIGHT(TRIM(IFNULL(odpubdate, '''')), 4), LPAD((LOCATE(LOWER(LEFT(TRIM(IFNULL(odpubdate, '''')), 3)), ''janfebmaraprmayjunjulaugsepoctnovdec'') + 2) DIV 3, 2, ''0''), ''00'')
      WHEN IFNULL(odpubdate, '''') REGEXP ''^[^0-9]*[0-9]{1,3}[^0-9]+[0-9]'' THEN ''''
      ELSE REGEXP_REPLACE(LEFT(REGEXP_REPLACE(REGEXP_REPLACE(REGEXP_REPLACE(IFNULL(odpubdate, ''''),
        ''(?<![0-9])([0-9])(?![0-9])'', ''0\\\\1''), ''[^0-9]'', ''''), ''^([0-9]{6})$'', ''\\\\100''), 8), ''^([0-9]{4})$'', ''\\\\10000'')
      END, ''^((1[5-9]|20)[0-9]{2}(0[0-9]|1[0-2])([0-2][0-9]|3[01]))$|^.*$'', ''\\\\1''), '''')) STORED COMMENT ''yyyymmdd key, form 2'',
  ADD INDEX IF NOT EXISTS idx_OrderDetailMng_pubdate_key (odpubdate_key)'));
EXECUTE IMMEDIATE @mossbank_schema_step;

CREATE TABLE IF NOT EXISTS BALJUCOM (
  no INT NOT NULL AUTO_INCREMENT,
  baljucom VARCHAR(100) NULL,
  checkcachebuy VARCHAR(1) NULL,
  tel VARCHAR(50) NULL,
  fax VARCHAR(50) NULL,
  operator VARCHAR(50) NULL,
  email VARCHAR(100) NULL,
  banknumber VARCHAR(200) NULL,
  comment VARCHAR(1000) NULL,
  discountpercent VARCHAR(20) NULL,
  officecode VARCHAR(50) NULL,
  PRIMARY KEY (no),
  KEY idx_BALJUCOM_officecode (officecode)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- One row per key made from the clock: two savers in one millisecond cannot share a key.
CREATE TABLE IF NOT EXISTS CLOCK_KEYS (
  clockkey VARCHAR(19) NOT NULL,
  made DATETIME NOT NULL,
  PRIMARY KEY (clockkey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- New-book catalogue dates and new-book orders between offices. pubdate_key is the publication
-- date as "yyyymmdd" whatever the writer's form ("20240305", "2024-03-05", "2024.3.5"): a lone
-- month or day digit is padded; a date without a day ("2024.03", "202403", "Mar 2024", "March
-- 2024") is keyed by its month as "yyyymm00" and a year alone ("2024", "2024년") as "yyyy0000",
-- which a date range takes as any day of that month or year. What gives no date of the years
-- 1500-2099 is left unkeyed (NULL), among them a two-digit year ("24.03.05", "240305": the century
-- is not known), rather than keyed as a date no range holds; so is a date whose first number has
-- fewer than four digits ("19.03.05", "20.3.5", "20.12"), which would otherwise read as another
-- century's year ("1903", "2003", "2012"). Added or rebuilt in one step as the order book's key is.
SET @mossbank_schema_step = IF((SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'BookMng'
      AND COLUMN_NAME = 'pubdate_key' AND COLUMN_COMMENT = 'yyyymmdd key, form 2') = 1
    AND (SELECT count(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'BookMng'
      AND INDEX_NAME = 'idx_BookMng_pubdate_key') > 0,
  'DO 0',
  CONCAT('ALTER TABLE BookMng ', IF((SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'BookMng'
      AND COLUMN_NAME = 'pubdate_key') = 1, 'MODIFY', 'ADD'),
  ' COLUMN pubdate_key VARCHAR(8)
    AS (NULLIF(REGEXP_REPLACE(CASE
      WHEN TRIM(IFNULL(pubdate, '''')) REGEXP ''^[A-Za-z]{3,9}\\\\.?[ ,]*[0-9]{4}$'' AND MOD(LOCATE(LOWER(LEFT(TRIM(IFNULL(pubdate, '''')), 3)), ''janfebmaraprmayjunjulaugsepoctnovdec''), 3) = 1
      THEN CONCAT(RIGHT(TRIM(IFNULL(pubdate, '''')), 4), LPAD((LOCATE(LOWER(LEFT(TRIM(IFNULL(pubdate, '''')), 3)), ''janfebmaraprmayjunjulaugsepoctnovdec'') + 2) DIV 3, 2, ''0''), ''00'')
      WHEN IFNULL(pubdate, '''') REGEXP ''^[^0-9]*[0-9]{1,3}[^0-9]+[0-9]'' THEN ''''
      ELSE REGEXP_REPLACE(LEFT(REGEXP_REPLACE(REGEXP_REPLACE(REGEXP_REPLACE(IFNULL(pubdate, ''''),
        ''(?<![0-9])([0-9])(?![0-9])'', ''0\\\\1''), ''[^0-9]'', ''''), ''^([0-9]{6})$'', ''\\\\100''), 8), ''^([0-9]{4})$'', ''\\\\10000'')
      END, ''^((1[5-9]|20)[0-9]{2}(0[0-9]|1[0-2])([0-2][0-9]|3[01]))$|^.*$'', ''\\\\1''), '''')) STORED COMMENT ''yyyymmdd key, form 2'',
  ADD INDEX IF NOT EXISTS idx_BookMng_pubdate_key (pubdate_key, idx)'));
EXECUTE IMMEDIATE @mossbank_schema_step;

CREATE TABLE IF NOT EXISTS BookOrder (
  idx INT NOT NULL AUTO_INCREMENT,
  orderno VARCHAR(19) NULL,
  isbn VARCHAR(30) NULL,
  title VARCHAR(200) NULL,
  author VARCHAR(100) NULL,
  pub VARCHAR(50) NULL,
  pubdate VARCHAR(8) NULL,
  price INT NOT NULL DEFAULT 0,
  orderamount INT NOT NULL DEFAULT 0,
  orderofficecode VARCHAR(50) NULL,
  nappumofficecode VARCHAR(50) NULL,
  status VARCHAR(10) NULL,
  regdate DATETIME NULL,
  PRIMARY KEY (idx),
  KEY idx_BookOrder_orderno (orderno),
  KEY idx_BookOrder_orderoffice (orderofficecode, idx),
  KEY idx_BookOrder_nappumoffice (nappumofficecode, idx),
  KEY idx_BookOrder_regdate (regdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- The highest number ever given to a row of MARCTEXT and of MARCFILE (by TABLE_NAME), raised by
-- each numbering under its lock: the number of a deleted newest row is never given again, so a
-- window still holding that row never meets another book under it. The next number is above both
-- this and the largest stored (a program of an older version numbers by the largest alone).
CREATE TABLE IF NOT EXISTS NUMBER_GIVEN (
  TABLE_NAME VARCHAR(64) NOT NULL PRIMARY KEY,
  HIGHEST BIGINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Numbers given before this table kept them, or by a program that does not keep them: the mark is
-- at least the largest stored when this file runs, so a newest row deleted afterwards by any
-- program does not give its number again. MARCFILE's numbers run past MARCSCH's too (a creation
-- writes both under one number); a database without the file store has nothing to seed.
INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST) SELECT 'MARCTEXT', COALESCE(MAX(NO), 0) FROM MARCTEXT
  ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, VALUES(HIGHEST));
SET @mossbank_schema_step = IF((SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()
      AND TABLE_NAME IN ('MARCFILE', 'MARCSCH')) = 2,
  'INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST)
     SELECT ''MARCFILE'', GREATEST(COALESCE((SELECT MAX(NO) FROM MARCFILE), 0), COALESCE((SELECT MAX(NO) FROM MARCSCH), 0))
     ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, VALUES(HIGHEST))',
  'DO 0');
EXECUTE IMMEDIATE @mossbank_schema_step;

-- Every row deleted, by whichever program, raises the mark to its number: a number an older
-- program gave (largest + 1) and another user then deleted is not given again by this one. The
-- triggers only record; they never touch an insert, and deletes are few and by hand. An account
-- without the TRIGGER right skips these statements (the upgrade goes on without them): there the
-- program's own deletes still raise the mark, and only a number an older program both gave and
-- deleted after the upgrade can come back. Statements here that make a trigger name "trigger".
CREATE TRIGGER IF NOT EXISTS MARCTEXT_NUMBER_KEPT AFTER DELETE ON MARCTEXT FOR EACH ROW
  INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST) VALUES ('MARCTEXT', OLD.NO)
  ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, OLD.NO);
SET @mossbank_trigger_step = IF((SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()
      AND TABLE_NAME = 'MARCFILE') = 1,
  'CREATE TRIGGER IF NOT EXISTS MARCFILE_NUMBER_KEPT AFTER DELETE ON MARCFILE FOR EACH ROW
     INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST) VALUES (''MARCFILE'', OLD.NO)
     ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, OLD.NO)',
  'DO 0');
EXECUTE IMMEDIATE @mossbank_trigger_step;
SET @mossbank_trigger_step = IF((SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()
      AND TABLE_NAME = 'MARCSCH') = 1,
  'CREATE TRIGGER IF NOT EXISTS MARCSCH_NUMBER_KEPT AFTER DELETE ON MARCSCH FOR EACH ROW
     INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST) VALUES (''MARCFILE'', OLD.NO)
     ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, OLD.NO)',
  'DO 0');
EXECUTE IMMEDIATE @mossbank_trigger_step;

-- ---------------------------------------------------------------------------------------------
-- The schema's version on this server: the program compares it with the version it was built
-- with, and at login runs this file again on an older database (when its account may change
-- tables), one program at a time. Keep this the last statement, so a run that stopped part-way
-- leaves the old version, and raise the number with every change to the statements above
-- (written, as every statement here, to bring an older database up when run again).
CREATE TABLE IF NOT EXISTS MOSSBANK_SCHEMA (
  ID INT NOT NULL,
  VERSION INT NOT NULL,
  UPGRADED DATETIME NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
INSERT INTO MOSSBANK_SCHEMA (ID, VERSION, UPGRADED) VALUES (1, 3, NOW())
  ON DUPLICATE KEY UPDATE UPGRADED = IF(VERSION < VALUES(VERSION), VALUES(UPGRADED), UPGRADED),
    VERSION = GREATEST(VERSION, VALUES(VERSION));
