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

-- ---------------------------------------------------------------------------------------------
-- The shared MARC store: made-up records of our own (KORMARC "1" with Hangul, USMARC "2"), some
-- stored under ISBN-13, some under ISBN-10; a search by either form finds them (README). Each has a
-- registration number (049 $l), which the cover labels print.
INSERT INTO MARCTEXT (NO, GUBUN, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, COMPANY, MARCFILE) VALUES
  (1, '1', '9788971000106', '바람의 정원', '바람의정원', '김하늘', '가람출판', '2021', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000001%\r\n00520260105100000%\r\n008260105s2021    ulk           000 f kor  %\r\n020  $a9788971000106$g03810 :$c14000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000001%\r\n056  $a813.7$26%\r\n090  $a813.7$b김10바%\r\n1001 $a김하늘%\r\n24510$a바람의 정원 /$d김하늘 지음%\r\n260  $a서울 :$b가람출판,$c2021%\r\n300  $a232 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\14000%\r\n'),
  (2, '1', '9788971037119', '달빛 아래 골목길', '달빛아래골목길', '이도윤', '푸른숲길', '2020', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000002%\r\n00520260105100000%\r\n008260105s2020    ulk           000 f kor  %\r\n020  $a9788971037119$g03810 :$c13500%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000002%\r\n056  $a813.7$26%\r\n090  $a813.7$b이11달%\r\n1001 $a이도윤%\r\n24510$a달빛 아래 골목길 /$d이도윤 지음%\r\n260  $a파주 :$b푸른숲길,$c2020%\r\n300  $a288 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\13500%\r\n'),
  (3, '1', '8971074124', '한글 맞춤법 첫걸음', '한글맞춤법첫걸음', '박서연', '말글터', '2019', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000003%\r\n00520260105100000%\r\n008260105s2019    ulk           000 f kor  %\r\n020  $a9788971074121$g03810 :$c16000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000003%\r\n056  $a711.5$26%\r\n090  $a711.5$b박12한%\r\n1001 $a박서연%\r\n24510$a한글 맞춤법 첫걸음 /$d박서연 지음%\r\n260  $a서울 :$b말글터,$c2019%\r\n300  $a310 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\16000%\r\n'),
  (4, '1', '9788971111130', '우리 동네 새 이야기', '우리동네새이야기', '최민준', '작은씨앗', '2022', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000004%\r\n00520260105100000%\r\n008260105s2022    ulk           000 f kor  %\r\n020  $a9788971111130$g03810 :$c18000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000004%\r\n056  $a498.2$26%\r\n090  $a498.2$b최13우%\r\n1001 $a최민준%\r\n24510$a우리 동네 새 이야기 /$d최민준 지음%\r\n260  $a고양 :$b작은씨앗,$c2022%\r\n300  $a96 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\18000%\r\n'),
  (5, '1', '9788971148143', '조선의 장터 풍경', '조선의장터풍경', '정우진', '역사마루', '2018', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000005%\r\n00520260105100000%\r\n008260105s2018    ulk           000 f kor  %\r\n020  $a9788971148143$g03810 :$c22000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000005%\r\n056  $a911.05$26%\r\n090  $a911.05$b정14조%\r\n1001 $a정우진%\r\n24510$a조선의 장터 풍경 /$d정우진 지음%\r\n260  $a서울 :$b역사마루,$c2018%\r\n300  $a356 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\22000%\r\n'),
  (6, '1', '8971185155', '수학이 쉬워지는 열두 가지 방법', '수학이쉬워지는열두가지방법', '강지우', '셈터', '2023', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000006%\r\n00520260105100000%\r\n008260105s2023    ulk           000 f kor  %\r\n020  $a9788971185155$g03810 :$c15000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000006%\r\n056  $a410.7$26%\r\n090  $a410.7$b강15수%\r\n1001 $a강지우%\r\n24510$a수학이 쉬워지는 열두 가지 방법 /$d강지우 지음%\r\n260  $a서울 :$b셈터,$c2023%\r\n300  $a204 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\15000%\r\n'),
  (7, '1', '9788971222164', '별을 세는 아이', '별을세는아이', '윤서아', '하늘빛', '2017', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000007%\r\n00520260105100000%\r\n008260105s2017    ulk           000 f kor  %\r\n020  $a9788971222164$g03810 :$c11000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000007%\r\n056  $a813.8$26%\r\n090  $a813.8$b윤16별%\r\n1001 $a윤서아%\r\n24510$a별을 세는 아이 /$d윤서아 지음%\r\n260  $a부산 :$b하늘빛,$c2017%\r\n300  $a64 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\11000%\r\n'),
  (8, '1', '9788971259177', '바다 생물 도감', '바다생물도감', '한예준', '물결', '2020', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000008%\r\n00520260105100000%\r\n008260105s2020    ulk           000 f kor  %\r\n020  $a9788971259177$g03810 :$c25000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000008%\r\n056  $a489.9$26%\r\n090  $a489.9$b한17바%\r\n1001 $a한예준%\r\n24510$a바다 생물 도감 /$d한예준 지음%\r\n260  $a인천 :$b물결,$c2020%\r\n300  $a180 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\25000%\r\n'),
  (9, '1', '8971296186', '우리 옛 그림 읽기', '우리옛그림읽기', '오하린', '그림나무', '2016', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000009%\r\n00520260105100000%\r\n008260105s2016    ulk           000 f kor  %\r\n020  $a9788971296189$g03810 :$c19800%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000009%\r\n056  $a651.1$26%\r\n090  $a651.1$b오18우%\r\n1001 $a오하린%\r\n24510$a우리 옛 그림 읽기 /$d오하린 지음%\r\n260  $a서울 :$b그림나무,$c2016%\r\n300  $a272 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\19800%\r\n'),
  (10, '1', '9788971333198', '처음 만나는 코딩', '처음만나는코딩', '신도현', '코드숲', '2024', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000010%\r\n00520260105100000%\r\n008260105s2024    ulk           000 f kor  %\r\n020  $a9788971333198$g03810 :$c17500%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000010%\r\n056  $a004.7$26%\r\n090  $a004.7$b신19처%\r\n1001 $a신도현%\r\n24510$a처음 만나는 코딩 /$d신도현 지음%\r\n260  $a성남 :$b코드숲,$c2024%\r\n300  $a240 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\17500%\r\n'),
  (11, '1', '9788971370209', '할머니의 부엌', '할머니의부엌', '임채원', '봄볕', '2021', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000011%\r\n00520260105100000%\r\n008260105s2021    ulk           000 f kor  %\r\n020  $a9788971370209$g03810 :$c16500%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000011%\r\n056  $a594.5$26%\r\n090  $a594.5$b임20할%\r\n1001 $a임채원%\r\n24510$a할머니의 부엌 /$d임채원 지음%\r\n260  $a전주 :$b봄볕,$c2021%\r\n300  $a198 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\16500%\r\n'),
  (12, '1', '8971407212', '세계의 축제', '세계의축제', '서지호', '지구마을', '2019', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000012%\r\n00520260105100000%\r\n008260105s2019    ulk           000 f kor  %\r\n020  $a9788971407219$g03810 :$c14500%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000012%\r\n056  $a386.09$26%\r\n090  $a386.09$b서21세%\r\n1001 $a서지호%\r\n24510$a세계의 축제 /$d서지호 지음%\r\n260  $a서울 :$b지구마을,$c2019%\r\n300  $a150 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\14500%\r\n'),
  (13, '1', '9788971444221', '작은 섬의 여름', '작은섬의여름', '배수아', '섬마을', '2022', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000013%\r\n00520260105100000%\r\n008260105s2022    ulk           000 f kor  %\r\n020  $a9788971444221$g03810 :$c12000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000013%\r\n056  $a813.7$26%\r\n090  $a813.7$b배22작%\r\n1001 $a배수아%\r\n24510$a작은 섬의 여름 /$d배수아 지음%\r\n260  $a제주 :$b섬마을,$c2022%\r\n300  $a176 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\12000%\r\n'),
  (14, '1', '9788971481233', '기후와 우리 생활', '기후와우리생활', '조은우', '푸른지구', '2023', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000014%\r\n00520260105100000%\r\n008260105s2023    ulk           000 f kor  %\r\n020  $a9788971481233$g03810 :$c15500%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000014%\r\n056  $a453.9$26%\r\n090  $a453.9$b조23기%\r\n1001 $a조은우%\r\n24510$a기후와 우리 생활 /$d조은우 지음%\r\n260  $a대전 :$b푸른지구,$c2023%\r\n300  $a220 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\15500%\r\n'),
  (15, '1', '8971518243', '한국사 이야기 1: 선사 시대', '한국사이야기1:선사시대', '문시우', '역사마루', '2015', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000015%\r\n00520260105100000%\r\n008260105s2015    ulk           000 f kor  %\r\n020  $a9788971518243$g03810 :$c13000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000015%\r\n056  $a911$26%\r\n090  $a911$b문24한%\r\n1001 $a문시우%\r\n24510$a한국사 이야기 1: 선사 시대 /$d문시우 지음%\r\n260  $a서울 :$b역사마루,$c2015%\r\n300  $a184 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\13000%\r\n'),
  (16, '1', '9788971555255', '동시로 배우는 사계절', '동시로배우는사계절', '양지아', '작은씨앗', '2018', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000016%\r\n00520260105100000%\r\n008260105s2018    ulk           000 f kor  %\r\n020  $a9788971555255$g03810 :$c10000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000016%\r\n056  $a811.8$26%\r\n090  $a811.8$b양25동%\r\n1001 $a양지아%\r\n24510$a동시로 배우는 사계절 /$d양지아 지음%\r\n260  $a고양 :$b작은씨앗,$c2018%\r\n300  $a80 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\10000%\r\n'),
  (17, '1', '9788971592267', '과학 실험 놀이', '과학실험놀이', '홍준서', '실험실', '2020', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000017%\r\n00520260105100000%\r\n008260105s2020    ulk           000 f kor  %\r\n020  $a9788971592267$g03810 :$c17000%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000017%\r\n056  $a407$26%\r\n090  $a407$b홍26과%\r\n1001 $a홍준서%\r\n24510$a과학 실험 놀이 /$d홍준서 지음%\r\n260  $a대구 :$b실험실,$c2020%\r\n300  $a132 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\17000%\r\n'),
  (18, '1', '8971629274', '마음을 여는 대화', '마음을여는대화', '권나윤', '다정한책', '2021', '20260105100000', 'pelmar',
   '000nam k\r\n001KMO2026000018%\r\n00520260105100000%\r\n008260105s2021    ulk           000 f kor  %\r\n020  $a9788971629277$g03810 :$c14800%\r\n040  $a모스뱅크$c모스뱅크%\r\n049  $lEM0000000018%\r\n056  $a189.2$26%\r\n090  $a189.2$b권27마%\r\n1001 $a권나윤%\r\n24510$a마음을 여는 대화 /$d권나윤 지음%\r\n260  $a서울 :$b다정한책,$c2021%\r\n300  $a248 p. :$b삽화 ;$c23 cm%\r\n950 0$b\\14800%\r\n'),
  (19, '2', '9781900000208', 'The quiet garden', 'the quiet garden', 'Helen Moss', 'Willow Press', '2019', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000019%\r\n00520260105100000%\r\n008260105s2019    nyu           000 0 eng d%\r\n020  $a9781900000208 :$c$12.99%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000019%\r\n082  $a823.92$223%\r\n1001 $aMoss, Helen%\r\n24512$aThe quiet garden /$cHelen Moss.%\r\n260  $aLondon :$bWillow Press,$c2019.%\r\n300  $a240 p. :$bill. ;$c24 cm.%\r\n'),
  (20, '2', '1901041212', 'Numbers for young minds', 'numbers for young minds', 'James Carter', 'Brightpath', '2021', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000020%\r\n00520260105100000%\r\n008260105s2021    nyu           000 0 eng d%\r\n020  $a9781901041217 :$c$18.50%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000020%\r\n082  $a510$223%\r\n1001 $aCarter, James%\r\n24512$aNumbers for young minds /$cJames Carter.%\r\n260  $aNew York :$bBrightpath,$c2021.%\r\n300  $a196 p. :$bill. ;$c24 cm.%\r\n'),
  (21, '2', '9781902082226', 'A history of paper', 'a history of paper', 'Anna Lind', 'Northwind Books', '2016', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000021%\r\n00520260105100000%\r\n008260105s2016    nyu           000 0 eng d%\r\n020  $a9781902082226 :$c$24.00%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000021%\r\n082  $a676.209$223%\r\n1001 $aLind, Anna%\r\n24512$aA history of paper /$cAnna Lind.%\r\n260  $aBoston :$bNorthwind Books,$c2016.%\r\n300  $a312 p. :$bill. ;$c24 cm.%\r\n'),
  (22, '2', '1903123232', 'Learning Korean step by step', 'learning korean step by step', 'Daniel Park', 'Seoul Bridge', '2022', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000022%\r\n00520260105100000%\r\n008260105s2022    nyu           000 0 eng d%\r\n020  $a9781903123232 :$c$29.95%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000022%\r\n082  $a495.782$223%\r\n1001 $aPark, Daniel%\r\n24512$aLearning Korean step by step /$cDaniel Park.%\r\n260  $aSeattle :$bSeoul Bridge,$c2022.%\r\n300  $a280 p. :$bill. ;$c24 cm.%\r\n'),
  (23, '2', '9781904164241', 'Birds of the coast', 'birds of the coast', 'Oliver Grey', 'Tidewater', '2018', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000023%\r\n00520260105100000%\r\n008260105s2018    nyu           000 0 eng d%\r\n020  $a9781904164241 :$c$21.00%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000023%\r\n082  $a598.0973$223%\r\n1001 $aGrey, Oliver%\r\n24512$aBirds of the coast /$cOliver Grey.%\r\n260  $aPortland :$bTidewater,$c2018.%\r\n300  $a176 p. :$bill. ;$c24 cm.%\r\n'),
  (24, '2', '1905205252', 'Cooking with rice', 'cooking with rice', 'Emi Nakamura', 'Harvest Table', '2020', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000024%\r\n00520260105100000%\r\n008260105s2020    nyu           000 0 eng d%\r\n020  $a9781905205257 :$c$19.99%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000024%\r\n082  $a641.6318$223%\r\n1001 $aNakamura, Emi%\r\n24512$aCooking with rice /$cEmi Nakamura.%\r\n260  $aSan Francisco :$bHarvest Table,$c2020.%\r\n300  $a204 p. :$bill. ;$c24 cm.%\r\n'),
  (25, '2', '9781906246266', 'Stars and planets', 'stars and planets', 'Maya Hughes', 'Orbit House', '2023', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000025%\r\n00520260105100000%\r\n008260105s2023    nyu           000 0 eng d%\r\n020  $a9781906246266 :$c$16.95%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000025%\r\n082  $a520$223%\r\n1001 $aHughes, Maya%\r\n24512$aStars and planets /$cMaya Hughes.%\r\n260  $aChicago :$bOrbit House,$c2023.%\r\n300  $a128 p. :$bill. ;$c24 cm.%\r\n'),
  (26, '2', '1907287272', 'The little lighthouse', 'the little lighthouse', 'Sam Brown', 'Harbor Lights', '2017', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000026%\r\n00520260105100000%\r\n008260105s2017    nyu           000 0 eng d%\r\n020  $a9781907287275 :$c$9.99%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000026%\r\n082  $a813.6$223%\r\n1001 $aBrown, Sam%\r\n24512$aThe little lighthouse /$cSam Brown.%\r\n260  $aHalifax :$bHarbor Lights,$c2017.%\r\n300  $a48 p. :$bill. ;$c24 cm.%\r\n'),
  (27, '2', '9781908328281', 'Code for curious kids', 'code for curious kids', 'Lee Jones', 'Byte Books', '2024', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000027%\r\n00520260105100000%\r\n008260105s2024    nyu           000 0 eng d%\r\n020  $a9781908328281 :$c$22.50%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000027%\r\n082  $a005.133$223%\r\n1001 $aJones, Lee%\r\n24512$aCode for curious kids /$cLee Jones.%\r\n260  $aAustin :$bByte Books,$c2024.%\r\n300  $a224 p. :$bill. ;$c24 cm.%\r\n'),
  (28, '2', '1909369292', 'Rivers of the world', 'rivers of the world', 'Marco Silva', 'Globe Atlas', '2019', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000028%\r\n00520260105100000%\r\n008260105s2019    nyu           000 0 eng d%\r\n020  $a9781909369290 :$c$27.00%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000028%\r\n082  $a551.483$223%\r\n1001 $aSilva, Marco%\r\n24512$aRivers of the world /$cMarco Silva.%\r\n260  $aToronto :$bGlobe Atlas,$c2019.%\r\n300  $a160 p. :$bill. ;$c24 cm.%\r\n'),
  (29, '2', '9781910410301', 'Gardens of Korea', 'gardens of korea', 'Soo Kim', 'Seoul Bridge', '2021', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000029%\r\n00520260105100000%\r\n008260105s2021    nyu           000 0 eng d%\r\n020  $a9781910410301 :$c$34.00%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000029%\r\n082  $a712.09519$223%\r\n1001 $aKim, Soo%\r\n24512$aGardens of Korea /$cSoo Kim.%\r\n260  $aSeattle :$bSeoul Bridge,$c2021.%\r\n300  $a192 p. :$bill. ;$c24 cm.%\r\n'),
  (30, '2', '1911451316', 'Mindful mornings', 'mindful mornings', 'Ruth Adams', 'Calm Path', '2020', '20260105100000', 'pelmar',
   '000nam a\r\n001MOSS000030%\r\n00520260105100000%\r\n008260105s2020    nyu           000 0 eng d%\r\n020  $a9781911451310 :$c$15.00%\r\n040  $aMOSS$cMOSS%\r\n049  $lEM0000000030%\r\n082  $a158.12$223%\r\n1001 $aAdams, Ruth%\r\n24512$aMindful mornings /$cRuth Adams.%\r\n260  $aDenver :$bCalm Path,$c2020.%\r\n300  $a176 p. :$bill. ;$c24 cm.%\r\n')
ON DUPLICATE KEY UPDATE GUBUN = VALUES(GUBUN), ISBN = VALUES(ISBN), TITLE = VALUES(TITLE), ITITLE = VALUES(ITITLE),
  AUTHOR = VALUES(AUTHOR), PUBLISHER = VALUES(PUBLISHER), PUBYEAR = VALUES(PUBYEAR), COMPANY = VALUES(COMPANY),
  MARCFILE = VALUES(MARCFILE);

-- A joint-work project of the demo company registered from four demo records ("가람초등학교 공동작업",
-- code hs_20260105100000): page "공동작업등록" of the MARC list window finds it by "공동작업목록조회", and a
-- double-click on a record opens the record editor. Its records are the store's texts as a
-- registration keeps them, trimmed at the ends. Loading again puts the project back as registered.
INSERT INTO projectMng (no, projectCode, ProjectName, regManager, regdate, completeYn, nappumYn, companycode)
VALUES (1, 'hs_20260105100000', '가람초등학교 공동작업', 'demo', '2026-01-05 10:00:00', '', '', 'pelmar')
ON DUPLICATE KEY UPDATE projectCode = VALUES(projectCode), ProjectName = VALUES(ProjectName),
  regManager = VALUES(regManager), companycode = VALUES(companycode);
DELETE FROM project_excel WHERE projectcode = 'hs_20260105100000';
INSERT INTO project_excel (no, projectcode, isbn, title, author, publisher, pubyear, price, unit)
SELECT ROW_NUMBER() OVER (ORDER BY NO), 'hs_20260105100000', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, '15000', 'KRW'
FROM MARCTEXT WHERE NO IN (1, 3, 4, 19);
DELETE FROM project_tmpMarc WHERE projectcode = 'hs_20260105100000';
INSERT INTO project_tmpMarc (no, projectcode, isbn, title, author, publisher, pubyear, marctext, firstregid, firstregdate,
  modifyid, modifydate, sno)
SELECT ROW_NUMBER() OVER (ORDER BY NO), 'hs_20260105100000', ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR,
  TRIM(TRAILING '\r\n' FROM MARCFILE), 'demo', '2026-01-05 10:00:00', 'demo', '2026-01-05 10:00:00', NO
FROM MARCTEXT WHERE NO IN (1, 3, 4, 19) ORDER BY NO;

-- Order lines of the demo company that reach each supply step: registered only, purchase order
-- placed, received, shipped, paid (a step is done when its date-time is filled). Dates are days
-- before the load, so the windows' default date ranges show them. Loading again puts every line
-- back in its step. The lines of one list share its order key, as a list registered at once does.
INSERT INTO OrderDetailMng (idx, odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle,
  odauthor, odpub, odpubdate, odprice, odamount, odbalju, odbaljunum, odbaljuamount, odipgo, odipgoamount,
  odchulgo, odchulgoamount, odpayment, odpaymentdate, odid, odofficecode) VALUES
  (1, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971000106', '가람초등학교', NULL,
   'S001', '바람의 정원', '김하늘', '가람출판', '2021', 14000, 1, NULL, NULL, 0, NULL, 0, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (2, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971074121', '가람초등학교', NULL,
   'S002', '한글 맞춤법 첫걸음', '박서연', '말글터', '2019', 16000, 2, NULL, NULL, 0, NULL, 0, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (3, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971111130', '가람초등학교', '교보문고',
   'S003', '우리 동네 새 이야기', '최민준', '작은씨앗', '2022', 18000, 1, NOW() - INTERVAL 5 DAY, 'bj260108100000001', 1,
   NULL, 0, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (4, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971148143', '가람초등학교', '교보문고',
   'S004', '조선의 장터 풍경', '정우진', '역사마루', '2018', 22000, 1, NOW() - INTERVAL 5 DAY, 'bj260108100000001', 1,
   NULL, 0, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (5, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971185155', '가람초등학교', '인터파크',
   'S005', '수학이 쉬워지는 열두 가지 방법', '강지우', '셈터', '2023', 15000, 1, NOW() - INTERVAL 5 DAY,
   'bj260108100000002', 1, NOW() - INTERVAL 3 DAY, 1, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (6, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9781900000208', '가람초등학교', '인터파크',
   'S006', 'The quiet garden', 'Helen Moss', 'Willow Press', '2019', 21000, 1, NOW() - INTERVAL 5 DAY,
   'bj260108100000002', 1, NOW() - INTERVAL 3 DAY, 1, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (7, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971222164', '가람초등학교', '예스24',
   'S007', '별을 세는 아이', '윤서아', '하늘빛', '2017', 11000, 1, NOW() - INTERVAL 5 DAY, 'bj260108100000003', 1,
   NOW() - INTERVAL 3 DAY, 1, NOW() - INTERVAL 2 DAY, 1, NULL, NULL, 'demo', 'pelmar'),
  (8, 'od26-0105-100000001', '가람초등학교 2026-1차', NOW() - INTERVAL 6 DAY, '9788971259177', '가람초등학교', '예스24',
   'S008', '바다 생물 도감', '한예준', '물결', '2020', 25000, 1, NOW() - INTERVAL 5 DAY, 'bj260108100000004', 1,
   NOW() - INTERVAL 3 DAY, 1, NOW() - INTERVAL 2 DAY, 1, '22,500', NOW() - INTERVAL 1 DAY, 'demo', 'pelmar'),
  (9, 'od26-0106-090000001', '푸른마을도서관 1월', NOW() - INTERVAL 4 DAY, '9788971333198', '푸른마을도서관', NULL,
   'P001', '처음 만나는 코딩', '신도현', '코드숲', '2024', 17500, 1, NULL, NULL, 0, NULL, 0, NULL, 0, NULL, NULL, 'demo', 'pelmar'),
  (10, 'od26-0106-090000001', '푸른마을도서관 1월', NOW() - INTERVAL 4 DAY, '9781908328281', '푸른마을도서관', NULL,
   'P002', 'Code for curious kids', 'Lee Jones', 'Byte Books', '2024', 30000, 1, NULL, NULL, 0, NULL, 0, NULL, 0, NULL, NULL,
   'demo', 'pelmar')
ON DUPLICATE KEY UPDATE odkey = VALUES(odkey), odlistname = VALUES(odlistname), odregdate = VALUES(odregdate),
  odisbn = VALUES(odisbn), odbaljucom = VALUES(odbaljucom), odbaljucom2 = NULL, odbaljucom3 = NULL,
  odbalju = VALUES(odbalju), odbalju2 = NULL, odbalju3 = NULL, odbaljunum = VALUES(odbaljunum),
  odbaljuamount = VALUES(odbaljuamount), odipgo = VALUES(odipgo), odipgoamount = VALUES(odipgoamount),
  odchulgo = VALUES(odchulgo), odchulgoamount = VALUES(odchulgoamount), odpayment = VALUES(odpayment),
  odpaymentdate = VALUES(odpaymentdate), odofficecode = VALUES(odofficecode);
