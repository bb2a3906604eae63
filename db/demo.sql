-- Demo data for trying the program on a throwaway server: scripts/db load db/demo.sql.
-- Safe to load again: every row is keyed and a repeated load rewrites it with the same values.
-- Log in as "demo" / "demo1234" (the login boxes force lower case).
SET NAMES utf8mb4;

-- The maker's own company at level 9: every menu, the administration windows included.
INSERT INTO MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ZIP, ADDRESS1, ADDRESS2, PHONE, GRADE, ADMIN_LEVEL,
  REGDATE, MONTHLY_PAY, MENU1, MENU2, MENU3, MENU4, MENU5, MENU6, MENU7, MENU8, MENU9, MEMO, CONTRACT_UNIT)
VALUES (1, 'pelmar', '모스뱅크 데모', '04524', '서울 중구 세종대로 1', '데모빌딩 3층', '02-000-0000', 'A', '9',
  '20260101', '0', 'y', 'y', 'y', 'y', 'y', 'y', 'y', 'y', 'y', '데모 업체', 'MONTHLY')
ON DUPLICATE KEY UPDATE OFFICECODE = VALUES(OFFICECODE), OFFICEDEPT = VALUES(OFFICEDEPT),
  ADMIN_LEVEL = VALUES(ADMIN_LEVEL), GRADE = VALUES(GRADE);

INSERT INTO MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, EMAIL, HANDPHONE, OFFICEDEPT, OFFICECODE, TOOLNAME,
  PRG_REGDATE, LASTLOGIN, REMARK)
VALUES (1, 'demo', '데모 사용자', 'demo1234', 'demo@example.com', '010-0000-0000', '모스뱅크 데모', 'pelmar', 'M',
  '20260101', NULL, '데모 계정')
ON DUPLICATE KEY UPDATE ID = VALUES(ID), PASSWORD = VALUES(PASSWORD), OFFICECODE = VALUES(OFFICECODE),
  OFFICEDEPT = VALUES(OFFICEDEPT), TOOLNAME = VALUES(TOOLNAME);

-- "marc" is the program's build stamp without dots (1.0.0.1); the updater starts no download
-- while the server's text is not greater.
INSERT INTO VERSION (TARGET, VERSION, EDITDATE) VALUES
  ('marc', '1001', NOW()),
  ('dupchk', '1000', NOW()),
  ('stockmng', '1000', NOW())
ON DUPLICATE KEY UPDATE VERSION = VALUES(VERSION);

-- A few made-up author-mark rows (not the published tables) so that the author-mark tools have
-- something to find.
INSERT INTO FIRST_CHAR_AUTHORCODE (gubun, code) VALUES
  ('가', 'ㄱ'), ('나', 'ㄴ'), ('다', 'ㄷ'), ('라', 'ㄹ'), ('마', 'ㅁ'), ('바', 'ㅂ'), ('사', 'ㅅ'),
  ('아', 'ㅇ'), ('자', 'ㅈ'), ('차', 'ㅊ'), ('카', 'ㅋ'), ('타', 'ㅌ'), ('파', 'ㅍ'), ('하', 'ㅎ')
ON DUPLICATE KEY UPDATE code = VALUES(code);

INSERT INTO LEEJAESHUL2_AUTHORCODE (gubun, code) VALUES ('가', '1'), ('길', '6'), ('동', '17'), ('수', '55')
ON DUPLICATE KEY UPDATE code = VALUES(code);
INSERT INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES ('가', '11'), ('길', '64'), ('동', '172'), ('수', '551')
ON DUPLICATE KEY UPDATE code = VALUES(code);
INSERT INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES ('가', '111'), ('길', '648'), ('동', '1725'), ('수', '5514')
ON DUPLICATE KEY UPDATE code = VALUES(code);
INSERT INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('김', '21'), ('박', '44'), ('이', '67'), ('홍', '91')
ON DUPLICATE KEY UPDATE code = VALUES(code);
INSERT INTO ORIENT_AUTHORCODE (gubun, code) VALUES ('김', '12'), ('박', '34'), ('이', '56'), ('홍', '78')
ON DUPLICATE KEY UPDATE code = VALUES(code);
INSERT INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Smi', '642'), ('Smith', '643'), ('Smith J', '655'), ('Sn', '67')
ON DUPLICATE KEY UPDATE code = VALUES(code);

INSERT INTO CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) VALUES
  (1, '004', 'QA76', 'Computer science'),
  (2, '005.133', 'QA76.73', 'Programming languages (Electronic computers)'),
  (3, '951', 'DS701', 'China--History'),
  (4, '951.9', 'DS907', 'Korea--History')
ON DUPLICATE KEY UPDATE DDC = VALUES(DDC), LC = VALUES(LC), SUBJECT = VALUES(SUBJECT);

-- ---------------------------------------------------------------------------------------------
-- Author marks: more made-up sample rows (not the published tables) so that the demo records get
-- marks from every table. A site loads its own tables (see README).
INSERT IGNORE INTO LEEJAESHUL2_AUTHORCODE (gubun, code) VALUES ('영', '77'), ('철', '84'), ('현', '96');
INSERT IGNORE INTO LEEJAESHUL5_AUTHORCODE (gubun, code) VALUES ('영', '772'), ('철', '845'), ('현', '963');
INSERT IGNORE INTO LEEJAESHUL6_AUTHORCODE (gubun, code) VALUES ('영', '7726'), ('철', '8451'), ('현', '9634');
INSERT IGNORE INTO JANGILSE_AUTHORCODE (gubun, code) VALUES ('강', '11'), ('정', '81'), ('최', '86');
INSERT IGNORE INTO ORIENT_AUTHORCODE (gubun, code) VALUES ('강', '10'), ('정', '80'), ('최', '85');
INSERT IGNORE INTO CARTER_AUTHORCODE (gubun, code) VALUES ('Brown', '879'), ('Jones', '78'), ('Kim', '49');

-- ---------------------------------------------------------------------------------------------
-- Book data: a few uploaded rows (made up) for the batch conversion, Korean, English and Chinese.
INSERT INTO BOOKDATA (BNO, T_000_A_TYPE2, T_007_TYPE, T_020_A_ISBN, T_020_G_ISBN, T_950_0B_B_PRICE,
  T_056_A_CALL, T_082_A_CALL, T_090_A_LIBCODE, T_090_B_AUTHOR_CODE, T_700_A_AUTHNAME, T_245_A_TITLE,
  T_245_A_ITITL, T_245_D_AUTH, T_260_A_PUB_LOCATION, T_260_B_PUBLICATION, T_260_C_PUBYEAR, T_300_A_PAGE,
  T_300_B_INSET, T_300_C_SZ_HIGH, T_500_A_GENERAL_NOTE_1, T_653_A_TOPICWORD, DATE_IN, Upload_filename)
VALUES
  (1, '1', 'ta', '9788912345678', '03810', '15000', '813.7', '895.734', '813.7', '홍16바', '홍길동',
   '바다 이야기', '바다이야기', '홍길동 지음', '서울', '가나출판', '2015', '245', '삽화', '23',
   '색인 수록', '바다|동화', '2026-01-05 10:00:00', 'demo-upload-1.xlsx'),
  (2, '1', NULL, '9788998765432', '43810', '22000', '911.05', '951.902', '911.05', '김84조', '김영철|정현수',
   '조선의 장터', '조선의장터', '김영철, 정현수 공저', '파주', '다라books', '2019', '312', '삽도', '24',
   NULL, '조선|장터|경제사', '2026-01-05 10:00:00', 'demo-upload-1.xlsx'),
  (3, '2', NULL, '9780306406157', NULL, '25.00', NULL, '005.133', '005.133', 'S642p', 'Smith, John',
   'Programming in practice', 'programming in practice', 'John Smith', 'New York', 'Example Press',
   '2020', '280', NULL, '24', NULL, NULL, '2026-01-06 09:00:00', 'demo-upload-2.xlsx'),
  (4, '3', NULL, '9787111111113', NULL, '68', NULL, '951', '951', '李12中', '李明',
   '中國歷史', '중국역사', '李明 著', '北京', '人民出版社', '2018', '402', NULL, '26', NULL, NULL,
   '2026-01-06 09:00:00', 'demo-upload-2.xlsx')
ON DUPLICATE KEY UPDATE T_245_A_TITLE = VALUES(T_245_A_TITLE), T_020_A_ISBN = VALUES(T_020_A_ISBN);

-- INFO_BOOK: two Hangul books, one under its ISBN-13 and one under its ISBN-10.
INSERT INTO INFO_BOOK (IBNO, DATE_IN, T_000_A_TYPE2, T_000_A_PAN, T_020_A_ISBN, T_056_A_CALL, T_245_A_TITLE,
  T_245_A_ITITL, T_245_D_AUTH, T_100_A_AUTH, T_260_A_PUBL, T_260_B_PUBL, T_260_C_ISSUED, T_300_A_PAGE,
  T_300_C_SZ_HIGH, T_500_A_GENERAL_NOTE_1, T_6XX_A_SUBJ, T_950_B_PRIC, T_966_A_ISSUED_EXT)
VALUES
  (1, '2026-01-05 10:00:00', '1', '1', '9788937460883', '813.6', '토지', '토지', '박경리', '박경리',
   '경기 파주', '마로니에북스', '2012', '420', '225', '색인 수록', '대하소설, 한국문학', '15000', '20120301'),
  (2, '2026-01-06 11:30:00', '1', '8', '8936433598', '813.7', '채식주의자', '채식주의자', '한강', '한강',
   '서울', '창비', '2007', '247', NULL, NULL, '소설', '9800', '20071030')
ON DUPLICATE KEY UPDATE T_245_A_TITLE = VALUES(T_245_A_TITLE), T_020_A_ISBN = VALUES(T_020_A_ISBN);

-- Search terms an earlier open-API search did not find.
INSERT INTO NOT_SEARCHTOLBRIN (NO, KEYWORD, chk, idate) VALUES
  (1, CAST('토지' AS BINARY), NULL, '2026-01-05 09:00:00'),
  (2, CAST('어린 왕자' AS BINARY), NULL, '2026-01-05 09:01:00'),
  (3, CAST('한국 근대사 강의' AS BINARY), NULL, '2026-01-05 09:02:00')
ON DUPLICATE KEY UPDATE KEYWORD = VALUES(KEYWORD);

-- A small class table to walk (main classes and a few divisions, captions in our own words); a site
-- loads its full tables instead. Loading twice adds nothing.
CREATE TEMPORARY TABLE demo_class_rows (SCHEME CHAR(3) NOT NULL, CODE VARCHAR(20) NOT NULL, CONTENTS VARCHAR(1000) NOT NULL)
  DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
INSERT INTO demo_class_rows VALUES
  ('KDC', '000', '총류'), ('KDC', '100', '철학'), ('KDC', '200', '종교'), ('KDC', '300', '사회과학'),
  ('KDC', '400', '자연과학'), ('KDC', '500', '기술과학'), ('KDC', '600', '예술'), ('KDC', '700', '언어'),
  ('KDC', '800', '문학'), ('KDC', '900', '역사'),
  ('KDC', '810', '한국 문학'), ('KDC', '811', '한국의 시'), ('KDC', '813', '한국의 소설'),
  ('KDC', '813.6', '한국 현대 소설'), ('KDC', '840', '영미 문학'), ('KDC', '910', '아시아의 역사'),
  ('DDC', '000', 'Computing, information and general works'), ('DDC', '100', 'Philosophy and psychology'),
  ('DDC', '200', 'Religion'), ('DDC', '300', 'Social sciences'), ('DDC', '400', 'Languages'),
  ('DDC', '500', 'Natural sciences and mathematics'), ('DDC', '600', 'Applied sciences'),
  ('DDC', '700', 'The arts'), ('DDC', '800', 'Literature'), ('DDC', '900', 'History and geography'),
  ('DDC', '810', 'American literature in English'), ('DDC', '813', 'American fiction in English'),
  ('DDC', '895', 'Literatures of East and Southeast Asia'), ('DDC', '510', 'Mathematics');
INSERT INTO KDC_TABLE (CODE, CONTENTS)
  SELECT d.CODE, d.CONTENTS FROM demo_class_rows d
  WHERE d.SCHEME = 'KDC' AND NOT EXISTS (SELECT 1 FROM KDC_TABLE k WHERE k.CODE = d.CODE);
INSERT INTO DDC_TABLE (CODE, CONTENTS)
  SELECT d.CODE, d.CONTENTS FROM demo_class_rows d
  WHERE d.SCHEME = 'DDC' AND NOT EXISTS (SELECT 1 FROM DDC_TABLE k WHERE k.CODE = d.CODE);
DROP TEMPORARY TABLE demo_class_rows;

-- Suppliers of the supply windows (made up); one cash-purchase supplier.
INSERT INTO BALJUCOM (no, baljucom, checkcachebuy, tel, operator, discountpercent, officecode) VALUES
  (1, '인터파크', '', '02-000-0001', '김담당', '10', 'pelmar'),
  (2, '교보문고', '', '02-000-0002', '이담당', '12', 'pelmar'),
  (3, '예스24', '', '02-000-0003', '박담당', '10', 'pelmar'),
  (4, '현매_동네서점', 'y', '02-000-0004', '최담당', '0', 'pelmar')
ON DUPLICATE KEY UPDATE baljucom = VALUES(baljucom), checkcachebuy = VALUES(checkcachebuy);

-- New-book orders: a delivering company (level 5) and an ordering company (level 5); catalogue
-- rows of both writers (the open-API search's "yyyymmdd", a publisher list's "yyyy-mm-dd").
INSERT INTO MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, PHONE, GRADE, ADMIN_LEVEL, REGDATE, MONTHLY_PAY, MEMO)
VALUES (2, 'nappum1', '데모 납품사', '02-000-0010', 'B', '5', '20260101', '0', '신간 납품 데모'),
       (3, 'order1', '데모 주문사', '02-000-0011', 'B', '5', '20260101', '0', '신간 주문 데모')
ON DUPLICATE KEY UPDATE OFFICECODE = VALUES(OFFICECODE), ADMIN_LEVEL = VALUES(ADMIN_LEVEL);
INSERT INTO MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, OFFICEDEPT, OFFICECODE, TOOLNAME, PRG_REGDATE, REMARK)
VALUES (2, 'nappum', '납품 담당', 'demo1234', '데모 납품사', 'nappum1', 'M', '20260101', '데모 계정'),
       (3, 'order', '주문 담당', 'demo1234', '데모 주문사', 'order1', 'M', '20260101', '데모 계정')
ON DUPLICATE KEY UPDATE ID = VALUES(ID), OFFICECODE = VALUES(OFFICECODE);
INSERT INTO BookMng (idx, category1, category2, category3, isbn, title, author, pub, pubdate, price, amount,
  bookintro, id, officecode, regdate, status) VALUES
  (1, '소설/시/희곡', '한국소설', '2000년대이후한국소설', '9788983972187', '데모 신간 소설', '홍길동', '데모출판',
   DATE_FORMAT(CURDATE() - INTERVAL 5 DAY, '%Y%m%d'), 15000, 1, '새로 나온 소설입니다.', 'demo', 'pelmar', NOW(), ''),
  (2, NULL, NULL, NULL, '8983972181', '출판사 등록 도서', '김작가', '데모출판',
   DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y-%m-%d'), 12000, 30, '', 'nappum', 'nappum1', NOW(), '')
ON DUPLICATE KEY UPDATE title = VALUES(title), pubdate = VALUES(pubdate);
INSERT IGNORE INTO BookMng_category (category1, category2, category3) VALUES
  ('소설/시/희곡', '한국소설', '2000년대이후한국소설');
INSERT INTO BookOrder (idx, orderno, isbn, title, author, pub, pubdate, price, orderamount, orderofficecode,
  nappumofficecode, status, regdate) VALUES
  (1, 'HD26-0101-090000000', '9788983972187', '데모 신간 소설', '홍길동', '데모출판', '20260101', 15000, 2,
   'order1', 'nappum1', '주문', '2026-01-01 09:00:00'),
  (2, 'HD26-0101-100000000', '8983972181', '출판사 등록 도서', '김작가', '데모출판', '20251220', 12000, 5,
   'pelmar', 'nappum1', '주문', '2026-01-01 10:00:00')
ON DUPLICATE KEY UPDATE orderno = VALUES(orderno);
