-- Tables of the shared server. Default collation is case-insensitive (logins match ids that way).
SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS VERSION (
  TARGET VARCHAR(20) NOT NULL PRIMARY KEY,
  VERSION VARCHAR(40) NOT NULL DEFAULT '',
  EDITDATE DATETIME NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
