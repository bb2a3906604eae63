/*
 * Supplies expected values in two shapes: long strings where the order and set of codes matter,
 * and ordered pairs of code and meaning where the wording matters too. The four large tables
 * appear in both, a code string first and a selection of rows with meanings further down. The
 * blank code is spelled differently by shape, "(blank)" in the strings, one space in the picker
 * rows and 공백 in the batch rows, so a comparison has to bring its other side to the spelling of
 * the constant it uses. The objects are const and hold no logic.
 */
#pragma once
// What the catalogue lists, written down apart from the data file: the codes of the four large
// tables in order (comma lists, "(blank)" for the blank code), the small tables whole, the batch
// window's own wordings, and the meanings listed for rows of the large tables.
#include <QString>
#include <utility>
#include <vector>

namespace listed {
using namespace Qt::StringLiterals;
using Rows = std::vector<std::pair<QString, QString>>;

// Entries are separated by a comma and one space and ascend by character, so the hyphen codes
// precede the letters and a short code precedes a longer one that begins with it, as in af, afg,
// ag, ago. The hyphen belongs to the code: -us, us and usa are three entries. Match whole entries,
// because a plain search for us would also hit -us, mus and usa.
inline const QString kCountryCodes = u"(blank), -ac, -ai, -air, -ajr, -bwr, -cn, -cp, -cs, -cz, -err, -ge, -gn, -gsr, -iu, -iw, -jn, -kgr, -kzr, -lir, -ln, -lvr, -mvr, -nm, -pt, -rur, -ry, -sb, -sk, -sv, -tar, -tkr, -tt, -ui, -uk, -unr, -ur, -us, -uzr, -vn, -vs, -wb, -xi, -xxr, -ys, aa, abc, ae, af, afg, ag, ago, ai, aj, aku, alb, alu, am, an, and, ant, ao, aq, are, arg, aru, as, asm, at, ata, au, aut, aw, ay, azu, ba, bb, bcc, bd, be, bel, ben, bf, bg, bgd, bgr, bh, bhs, bi, bl, blz, bm, bmu, bn, bnk, bo, bol, bp, br, bra, brb, brn, bs, bt, btn, bu, bur, bv, bvt, bw, bwa, bx, caf, can, cau, cb, cc, cck, cd, ce, cf, cg, ch, chl, chn, ci, civ, cj, ck, cl, cm, cmr, cn, cog, cok, col, com, cou, cp, cpv, cq, cr, cri, cs, csk, cte, ctu, cu, cub, cv, cw, cx, cxr, cy, cym, cyp, dcu, deu, dk, dm, dma, dnk, dom, dq, dr, dza, ea, ec, ecu, eg, egy, enk, er, es, esh, esp, et, eth, fa, fg, fi, fin, fj, fji, fk, flk, flu, fm, fp, fr, fra, fro, fs, ft, gab, gak, gau, gb, gbk, gd, ge, ggk, gh, gha, gi, gib, gin, gl, glp, gm, gmb, gnb, gnk, gnq, go, gp, gr, grc, grd, grl, gs, gt, gtm, gu, guf, gum, guy, gv, gw, gy, gz, hbk, hck, hiu, hk, hkg, hm, hmd, hnd, ho, ht, hti, hu, hun, iau, ic, ick, idn, idu, ie, ii, ilu, ind, inu, io, iot, iq, ir, irl, irn, irq, is, isl, isr, it, ita, iv, iy, ja, jam, jap, jbk, ji, jjk, jm, jn, jnk, jo, jor, jtn, ke, ken, kg, kir, kjk, kn, kna, ko, kor, ksu, ku, kwt, kyu, kz, lao, lau, lb, lbn, lbr, lby, lca, le, lh, li, lie, lka, lo, ls, lso, lu, lux, lv, ly, mac, mar, mau, mbc, mc, mco, mdg, mdu, mdv, meu, mex, mf, mg, mh, mid, miu, mj, mk, ml, mli, mlt, mm, mng, mnu, mou, moz, mp, mq, mr, mrt, msr, msu, mtq, mtu, mu, mus, mv, mw, mwr, mx, my, mys, mz, na, nam, nbu, ncl, ncu, ndu, ne, ner, nfc, nfk, ng, nga, nhu, nic, nik, niu, nju, nkc, nl, nld, nm, nmu, nn, no, nor, np, npl, nq, nr, nru, nsc, ntc, nu, nvu, nw, nx, nyu, nz, nzl, ohu, oku, omn, onc, oru, ot, pak, pan, pau, pc, pcn, pe, per, pf, pg, ph, phl, pic, pk, pl, pn, png, po, pol, pp, pr, pri, prk, prt, pry, pus, pw, py, pyf, qa, qat, quc, re, reu, rh, riu, rm, rom, ru, rw, rwa, sa, sau, sb, scu, sdn, sdu, se, sen, sf, sg, sgp, sh, shn, si, sj, sjm, sl, slb, sle, slv, sm, smr, snc, so, som, sp, spm, sq, sr, ss, stk, stp, su, sun, sur, sw, swe, swz, sx, sy, syc, syr, sz, ta, tc, tca, tcd, tg, tgk, th, tha, ti, tjk, tk, tkl, tl, tnu, to, ton, tr, ts, tt, tto, tu, tun, tur, tuv, tv, twn, txu, tz, tza, ua, ubr, uc, ug, uga, ui, uik, uk, ulk, un, up, ur, ury, us, usa, utu, uv, uy, uz, vat, vau, vb, vc, vct, ve, ven, vgb, vi, vir, vm, vnm, vp, vtu, vut, wak, wau, wb, wf, wiu, wj, wk, wlf, wlk, ws, wsm, wvu, wyu, xa, xb, xc, xd, xe, xf, xh, xj, xk, xl, xm, xn, xo, xp, xr, xs, xv, xx, xxc, xxk, xxu, ye, yem, yke, ymd, ys, yu, yug, za, zaf, zar, zmb, zwe"_s;
// Both -cel and cel are listed, so dropping the hyphen while reading codes would turn two entries
// into a duplicate. -cel is also the one code here that is not three letters long.
inline const QString kLanguageCodes = u"(blank), -cel, ace, ach, ada, afa, afh, afr, ajm, aka, akk, alb, ale, alg, amh, ang, apa, ara, arc, arm, arn, arp, art, arw, asm, ath, ava, ave, awa, aym, aze, bad, bai, bak, bal, bam, ban, baq, bas, bat, bej, bel, bem, ben, ber, bho, bik, bin, bla, bra, bre, bug, bul, bur, cad, cai, cam, car, cat, cau, ceb, cel, cha, chb, chc, che, chg, chi, chn, cho, chr, chu, chv, chy, cop, cor, cpe, cpf, cpp, cre, crp, cus, cze, dak, dan, del, din, doi, dra, dua, dum, dut, dyu, efi, egy, eka, elx, eng, enm, esk, esp, est, eth, ewe, ewo, fan, far, fat, fij, fin, fiu, fon, fre, fri, frm, fro, ful, gaa, gae, gag, gal, gay, gem, geo, ger, gil, gmh, goh, gon, got, grb, grc, gre, gua, guj, hai, hau, haw, heb, her, hil, him, hin, hmo, hun, hup, iba, ibo, ice, ijo, ilo, inc, ind, ine, int, ira, iri, iro, ita, jav, jpn, jpr, jrb, kaa, kab, kac, kam, kan, kar, kas, kau, kaw, kaz, kha, khi, kho, kik, kin, kir, kok, kon, kor, kpe, kro, kru, kua, kur, kus, kut, lad, lah, lam, lan, lao, lap, lat, lav, lin, lit, lol, loz, lub, lug, lui, lun, luo, mac, mad, mag, mah, mai, mak, mal, man, mao, map, mar, mas, max, may, men, mic, min, mis, mkh, mla, mlt, mni, mno, moh, mol, mon, mos, mul, mun, mus, mwr, myn, nah, nai, nav, nde, ndo, nep, new, nic, niu, nor, nso, nub, nya, nym, nyn, nyo, nzi, oji, ori, osa, oss, ota, oto, paa, pag, pal, pam, pan, pap, pau, peo, per, pli, pol, pon, por, pra, pro, pus, que, raj, rar, roa, roh, rom, rum, run, rus, sad, sag, sai, sam, san, sao, scc, sco, scr, sel, sem, shn, sho, sid, sio, sit, sla, slo, slv, snd, snh, sog, som, son, spa, srr, ssa, sso, suk, sun, sus, sux, swa, swe, swz, syr, tag, tah, taj, tam, tar, tel, tem, ter, tha, tib, tig, tir, tiv, tli, tog, ton, tru, tsi, tso, tsw, tuk, tum, tur, tut, twi, uga, uig, ukr, umb, und, urd, uzb, vai, ven, vie, vot, wak, wal, war, was, wel, wen, wol, xho, yao, yap, yid, yor, zap, zen, zul, zun"_s;
// Codes have two characters except S, which sits between RK and SA. Slicing at a fixed width would
// go wrong there, so the separator has to mark where a code ends. 2T leads because digits sort
// before letters.
inline const QString kUniversityCodes = u"(blank), 2T, AA, AB, AC, AD, AE, AF, AG, AJ, AK, AL, AM, AN, AQ, AR, AS, AT, AU, AX, AY, AZ, BB, BC, BD, BE, BF, BG, BH, BI, BJ, BK, BM, BN, BO, BP, BQ, BR, BS, BU, BV, BX, BY, BZ, CA, CB, CC, CD, CH, DA, DB, DC, DD, DE, DF, DG, DH, DI, DJ, DK, DL, DM, DN, DO, DP, DQ, DR, DS, DT, DU, DV, DW, DX, DY, FA, FB, FC, FD, FE, FG, FI, FL, FM, FN, FO, FR, FU, GB, GC, GD, GE, GF, GG, GI, GK, GL, GM, GN, GQ, GR, GS, GU, HA, HB, HC, HD, HE, HF, HG, HH, HI, HJ, HK, HL, HM, HN, HO, HP, HQ, HR, HT, HU, HV, HW, HX, HY, IA, IB, IC, ID, IE, IF, IG, IH, II, IJ, IK, IL, IM, IN, IO, IP, IQ, IR, IU, IV, IW, IY, IZ, KA, KC, KF, KG, KH, KI, KJ, KK, KL, KO, KQ, KR, KT, KU, LA, LB, LE, LF, LJ, LK, LO, LP, LS, LT, MA, MB, MC, MD, ME, MF, MG, MH, MI, MJ, MK, ML, MM, MN, MO, MP, MQ, MR, MS, MT, MU, MV, MW, MX, MY, NA, NB, NC, NH, NK, OB, OC, OD, OF, OG, OH, OI, OJ, OM, ON, OO, OQ, OR, OT, OU, OV, OW, OX, OY, QB, QC, QD, QE, QF, QG, QH, QI, QJ, QK, QM, QN, QP, QQ, QS, QT, QV, QW, QX, QY, QZ, RA, RB, RC, RD, RE, RI, RK, S, SA, SB, SC, SD, SE, SG, SH, SI, SK, SL, SM, SN, SP, TA, TB, TC, TD, TE, TF, TG, TI, TJ, TK, TL, TM, TN, TO, TP, TQ, TR, TS, TT, TV, TW, TX, TY, UA, VB, VD, VE, VF, VG, VH, VJ, VK, VL, VM, VN, VO, VP, VQ, VR, VS, VT, VU, VV, VW, VX, VY, VZ, WB, WC, WF, WG"_s;
// B2E is the one three-character code and stands between AU and BA, since 2 sorts before A. AA is
// a university code as well, with another meaning, so a code identifies a row only together with
// its table.
inline const QString kAgencyCodes = u"(blank), AA, AB, AG, AK, AM, AN, AP, AQ, AS, AT, AU, B2E, BA, BB, BC, BD, BF, BG, BI, BJ, BK, BL, BM, BN, BO, BP, BQ, BR, BS, BT, BU, BV, BW, BX, BY, BZ, CA, CB, CC, CD, CE, CF, CG, CH, CI, CK, CL, CM, CN, CO, CR, CS, CT, CU, DA, DB, DC, DD, DE, DF, DG, DH, DI, DJ, DK, DL, DM, DN, DO, DP, DQ, DR, DS, DT, DU, DV, DW, DX, DY, DZ, EA, EB, EC, ED, EE, EF, EG, EH, EI, EJ, EK, FA, FB, FC, FD, FE, FF, FH, FI, FJ, FK, FL, FM, FN, FO, FP, GA, GB, GC, GD, GE, GF, GG, GH, HA, HB, HC, HD, HE, HF, HG, HH, HI, HJ, HK, HL, HM, HN, HO, HP, HQ, HR, HT, HU, HV, HW, HY, IA, IB, IC, ID, IE, IF, IG, IH, II, IJ, IK, IL, IO, IP, IQ, IR, IS, IT, IU, IV, IW, IX, IY, IZ, JA, JB, JC, JD, JE, JF, JG, JH, JI, JJ, JK, JL, JM, JN, JO, JP, JQ, JR, JS, JT, JU, JV, JW, KA, KB, KC, LA, LC, LD, LE, LF, LG, LH, LI, LJ, LK, LL, LM, LN, MA, MB, MC, MD, ME, MF, MG, MH, MI, MJ, MK, ML, MM, MN, MO, MP, MQ, MR, MS, MT, MU, MV, NA, NB, NC, ND, NE, NF, NG, NH, OA, OB, OC, OD, OE, OF, OG, OH, OI, OJ, OK, OL, OM, PA, PB, PC, PD, PE, PF, PG, PI, PJ, QB, QC, RA, RB, RC, RD, RE, RF, RG, SA, TA, TB, TC, UB, UC, UD, UE, UF, US, VB, VC, VD, VE, VF, VG, VI, WA, WB, YA, ZB, ZC"_s;
// Picker tables, a blank code as one space.
inline const Rows kLeader05{
    {u"c"_s, u"개정된 레코드"_s},
    {u"d"_s, u"삭제되어야 할 레코드"_s},
    {u"n"_s, u"신규레코드"_s},
    {u"p"_s, u"CIP 수준의 레코드를 완전수준으로 올린 레코드"_s},
    {u"x"_s, u"테스트"_s},
    {u"z"_s, u"기존레코드의 입력수준(리더 17=1 또는 2)을 완전수준으로 올린 레코드"_s},
};
inline const Rows kLeader06{
    {u"a"_s, u"문자로 된 인쇄자료 (마이크로형태 자료포함)"_s},
};
inline const Rows kLeader07{
    {u"a"_s, u"단행본의 구성요소"_s},
    {u"c"_s, u"전집"_s},
    {u"m"_s, u"단행본"_s},
};
// The blank code means 완전수준, a full-level record, and not a missing value. Trimming a code before
// the lookup would lose this row: one space would become an empty string, which no row has.
inline const Rows kLeader17{
    {u" "_s, u"완전수준"_s},
    {u"1"_s, u"불완전수준"_s},
    {u"2"_s, u"최소수준"_s},
    {u"3"_s, u"발행전수준"_s},
    {u"u"_s, u"미상"_s},
};
// Blank comes first here but last in kBatch5, so the two tables do not line up row by row even
// after the blank is respelled. Wordings differ as well, such as KORMARC 기술규칙 here and KORMARC
// there.
inline const Rows kLeader18{
    {u" "_s, u"ISBD 형식이 아닌것"_s},
    {u"a"_s, u"AACR2"_s},
    {u"c"_s, u"KCR3 판 이상"_s},
    {u"i"_s, u"ISBD"_s},
    {u"k"_s, u"KORMARC 기술규칙"_s},
};
inline const Rows kLeader19{
    {u" "_s, u"관련레코드 불필요"_s},
    {u"r"_s, u"관련레코드 필요"_s},
};
// Codes and order match kBatch4, and five of the six wordings are equal too. The exception is n,
// which has a longer text there.
inline const Rows k008_06{
    {u"c"_s, u"판권년도"_s},
    {u"m"_s, u"복수년도"_s},
    {u"n"_s, u"발행년도 미상"_s},
    {u"q"_s, u"추정년도"_s},
    {u"r"_s, u"복간년도"_s},
    {u"s"_s, u"단일년도"_s},
};
inline const Rows k008_18{
    {u" "_s, u"삽도표시가 없을때"_s},
    {u"a"_s, u"삽도"_s},
    {u"b"_s, u"지도:실측된 측정표시와 방위표시가 있는 것에 한함"_s},
    {u"c"_s, u"초상화 (또는 인물사진)"_s},
    {u"d"_s, u"챠트"_s},
    {u"e"_s, u"설계도"_s},
    {u"f"_s, u"도판 (특수매수에 한함)"_s},
    {u"g"_s, u"악보"_s},
    {u"h"_s, u"팩시밀리 (facsimile)"_s},
    {u"i"_s, u"紋章(가문의 문장)"_s},
    {u"j"_s, u"연대표, 연표"_s},
    {u"k"_s, u"서식 및 양식"_s},
    {u"l"_s, u"견본 (실물견본)"_s},
    {u"m"_s, u"음반"_s},
    {u"n"_s, u"수표"_s},
    {u"o"_s, u"사진"_s},
};
inline const Rows k008_22{
    {u" "_s, u"일반이용자용"_s},
    {u"j"_s, u"아동용"_s},
};
inline const Rows k008_23{
    {u" "_s, u"해당없음"_s},
    {u"a"_s, u"마이크로필름(Microfilm)"_s},
    {u"b"_s, u"마이크로피시(Microfiche)"_s},
    {u"c"_s, u"마이크로오파크(Microopaque)"_s},
    {u"d"_s, u"큰활자인쇄자료(Large Print)"_s},
    {u"f"_s, u"점자자료(Braille)"_s},
    {u"r"_s, u"복제자료(Regular Print Reproduction)"_s},
};
// The letters have gaps (g, h, m, u, w and z are not listed), so a row's index cannot be worked
// out from its code. Letters also change meaning between tables: d is 사전 here, 챠트 in k008_18 and
// 희곡 및 시나리오 in k008_33.
inline const Rows k008_24{
    {u" "_s, u"해당사항없음"_s},
    {u"a"_s, u"초록"_s},
    {u"b"_s, u"서지"_s},
    {u"c"_s, u"책자목록"_s},
    {u"d"_s, u"사전"_s},
    {u"e"_s, u"백과사전"_s},
    {u"f"_s, u"편람"_s},
    {u"i"_s, u"색인"_s},
    {u"j"_s, u"족보"_s},
    {u"k"_s, u"음반해설서"_s},
    {u"l"_s, u"법령집"_s},
    {u"n"_s, u"분야별 문학분석서"_s},
    {u"o"_s, u"평론"_s},
    {u"p"_s, u"프로그램 텍스트"_s},
    {u"q"_s, u"필름해설서"_s},
    {u"r"_s, u"명감"_s},
    {u"s"_s, u"통계"_s},
    {u"t"_s, u"기술보고서"_s},
    {u"v"_s, u"판례 및 판례집"_s},
    {u"x"_s, u"만화집"_s},
    {u"y"_s, u"연감"_s},
};
// Two rows are easily confused. The blank code, one space, means nothing was altered, while the
// letter b marks a record in which old Hangul or special characters were entered as blanks.
inline const Rows k008_28{
    {u" "_s, u"변형없음"_s},
    {u"b"_s, u"한글고어나 특수문자를 빈칸(b)으로 입력한 경우"_s},
    {u"h"_s, u"한자를 한글로 입력한 경우"_s},
    {u"r"_s, u"로마자이외의 문자를 로마자로 입력한 경우"_s},
    {u"s"_s, u"레코드의 단축"_s},
    {u"x"_s, u"한자이외의 외국문자를 한글로 입력한 경우"_s},
};
// First of three tables coded 0 and 1, k008_29 to k008_31. They have no blank row, so looking up
// one space in them finds nothing.
inline const Rows k008_29{
    {u"0"_s, u"회의간행물이 아님"_s},
    {u"1"_s, u"회의간행물임"_s},
};
inline const Rows k008_30{
    {u"0"_s, u"기념논문집이 아님"_s},
    {u"1"_s, u"기념논문집임"_s},
};
// Equal row for row to kBatch7; in the other positions that have both tables, at least one wording
// differs.
inline const Rows k008_31{
    {u"0"_s, u"색인 없슴"_s},
    {u"1"_s, u"색인 있슴"_s},
};
// Blank names an institution here, 국립중앙도서관. Code that treats a blank as "not filled in" would drop
// that meaning.
inline const Rows k008_32{
    {u" "_s, u"국립중앙도서관"_s},
    {u"a"_s, u"자관"_s},
    {u"c"_s, u"협력기관 (국립중앙도서관 이외)"_s},
    {u"d"_s, u"기타기관"_s},
};
// 평론 has the code u here but o in k008_24, so a meaning cannot be turned back into a code without
// naming the table. The wording of i refers to the next table, k008_34.
inline const Rows k008_33{
    {u" "_s, u"해당없음"_s},
    {u"d"_s, u"희곡 및 시나리오"_s},
    {u"e"_s, u"수필"_s},
    {u"f"_s, u"소설"_s},
    {u"h"_s, u"풍자문학 (만화는 제외)"_s},
    {u"i"_s, u"서간문학 (자서전성격의 저작은 008/34의 전기를 적용)"_s},
    {u"j"_s, u"단편소설 (꽁트 포함)"_s},
    {u"k"_s, u"추리소설"_s},
    {u"l"_s, u"논픽션 (르뽀, 다큐멘터리 소설포함)"_s},
    {u"m"_s, u"기행문, 일기문, 수기 등"_s},
    {u"p"_s, u"시"_s},
    {u"s"_s, u"연설문, 웅변관계저작포함"_s},
    {u"t"_s, u"논설문"_s},
    {u"u"_s, u"평론"_s},
    {u"v"_s, u"문집"_s},
    {u"w"_s, u"향가, 시조, 가사, 구비문학"_s},
};
inline const Rows k008_34{
    {u" "_s, u"해당없음"_s},
    {u"a"_s, u"자서전"_s},
    {u"b"_s, u"개인전기서"_s},
    {u"c"_s, u"전기물의 합저서"_s},
    {u"d"_s, u"전기적 정보가 포함된 자료"_s},
};
// The batch window's lists of columns 0 to 5 and 7, the blank code as "공백".
inline const Rows kBatch0{
    {u"a"_s, u"기존레코드의 입력수준을 완전수준으로 올린 레코드"_s},
    {u"c"_s, u"개정된 레코드"_s},
    {u"d"_s, u"삭제되어야 할 레코드"_s},
    {u"n"_s, u"신규 레코드"_s},
    {u"p"_s, u"CIP 수준의 레코드를 완전수준으로 올린 레코드"_s},
};
// The words are those of kLeader06; the difference is spacing, with no blank before the bracket
// here and one before 포함. QString compares code unit by code unit, so neither text can stand in
// for the other.
inline const Rows kBatch1{
    {u"a"_s, u"문자로 된 인쇄자료(마이크로형태 자료 포함)"_s},
};
inline const Rows kBatch2{
    {u"a"_s, u"단행본의 구성요소(한 권의 책으로 이루어져 있는 여러 저작물을 각각의 레코드로 생성하고자 하는 경우 사용)"_s},
    {u"c"_s, u"전집(다권본을 하나의 레코드에 입력한 경우 사용)"_s},
    {u"m"_s, u"단행본"_s},
};
// Codes and order follow kLeader17 once 공백 is read as one space. A hyphen separates the short name
// from its explanation, except for u, which has none.
inline const Rows kBatch3{
    {u"공백"_s, u"완전수준-실물을 직접 보면서 작성한 완벽한 MARC 레코드"_s},
    {u"1"_s, u"불완전수준-실물을 직접 보지 않고 작성한 레코드 (기작성된 목록류에 의하여 레코드 생성)"_s},
    {u"2"_s, u"최소수준-국가서지기구가 지정하는 최소수준 이상을 만족시키는 수준의 레코드"_s},
    {u"3"_s, u"발행전수준-출판중 목록정보(CIP)프로그램에 의해 작성된 레코드"_s},
    {u"u"_s, u"미상"_s},
};
inline const Rows kBatch4{
    {u"c"_s, u"판권년도"_s},
    {u"m"_s, u"복수년도"_s},
    {u"n"_s, u"발행년 미상(발행년도를 알 수 없는 경우, 발행년(1)과 발행년(2)에 모두 빈칸"_s},
    {u"q"_s, u"추정년도"_s},
    {u"r"_s, u"복간년도"_s},
    {u"s"_s, u"단일년도"_s},
};
inline const Rows kBatch5{
    {u"a"_s, u"AACR2"_s},
    {u"c"_s, u"KCR3판 이상"_s},
    {u"i"_s, u"ISBD"_s},
    {u"k"_s, u"KORMARC"_s},
    {u"공백"_s, u"ISBD 형식이 아닌 것"_s},
};
// There is no table for column 6, so the number in the name is the column and not a running index.
// Pairing the batch tables with columns by position would put this one on the wrong column.
inline const Rows kBatch7{
    {u"0"_s, u"색인 없슴"_s},
    {u"1"_s, u"색인 있슴"_s},
};
// Listed meanings of the country table as the pickers show them ("gnb" reads "Guinea" there).
inline const Rows kCountryMeanings{
    {u" "_s, u"발행국 미상"_s},
    {u"-ac"_s, u"Ashmore and Cartier Islands"_s},
    {u"-air"_s, u"Armenian S.S.R."_s},
    {u"-ge"_s, u"Germany(East)"_s},
    {u"-ur"_s, u"Soviet Union"_s},
    {u"-us"_s, u"United States"_s},
    {u"-xxr"_s, u"Soviet Union"_s},
    {u"abc"_s, u"Alberta"_s},
    {u"aku"_s, u"Alaska"_s},
    {u"alu"_s, u"Alabama"_s},
    {u"bnk"_s, u"부산"_s},
    {u"cc"_s, u"중국 (본토)"_s},
    {u"ch"_s, u"중국 (타이완)"_s},
    {u"chn"_s, u"중국 (본토)"_s},
    {u"deu"_s, u"Dealware"_s},
    {u"enk"_s, u"England"_s},
    {u"gak"_s, u"강원도"_s},
    {u"gbk"_s, u"경상북도"_s},
    {u"ggk"_s, u"경기도"_s},
    {u"gnb"_s, u"Guinea"_s},
    {u"gnk"_s, u"경상남도"_s},
    {u"hbk"_s, u"충청북도"_s},
    {u"hck"_s, u"충청남도"_s},
    {u"ick"_s, u"인천"_s},
    {u"ja"_s, u"일본"_s},
    {u"jap"_s, u"일본"_s},
    {u"jbk"_s, u"전라북도"_s},
    {u"jjk"_s, u"제주도"_s},
    {u"jnk"_s, u"전라남도"_s},
    {u"kjk"_s, u"광주"_s},
    {u"ko"_s, u"대한민국"_s},
    {u"kor"_s, u"한국 (남한)"_s},
    {u"nik"_s, u"Northern Ireland"_s},
    {u"prk"_s, u"한국 (북한)"_s},
    {u"stk"_s, u"Scotland"_s},
    {u"tgk"_s, u"대구"_s},
    {u"tjk"_s, u"대전"_s},
    {u"twn"_s, u"중국 (타이완)"_s},
    {u"ulk"_s, u"서울"_s},
    {u"us"_s, u"미국"_s},
    {u"usa"_s, u"United States"_s},
    {u"wlk"_s, u"Wales"_s},
    {u"xx"_s, u"알려지지않은 지명"_s},
    {u"xxk"_s, u"United Kingdom"_s},
    {u"xxu"_s, u"United States"_s},
    {u"zwe"_s, u"Zimbabwe"_s},
};
// A selection from kLanguageCodes that takes in the blank, the first code after it (-cel) and the
// last (zun), so a table cut short at either end can be noticed.
inline const Rows kLanguageMeanings{
    {u" "_s, u"빈칸"_s},
    {u"-cel"_s, u"Celtic Group"_s},
    {u"chi"_s, u"중국어"_s},
    {u"eng"_s, u"영어"_s},
    {u"fre"_s, u"프랑스어"_s},
    {u"ger"_s, u"독일어"_s},
    {u"jpn"_s, u"일본어"_s},
    {u"kor"_s, u"한국어"_s},
    {u"mul"_s, u"다수언어"_s},
    {u"rus"_s, u"러시아어"_s},
    {u"und"_s, u"미상"_s},
    {u"zun"_s, u"Zuni"_s},
};
// AU, B2E and BA are neighbours in kAgencyCodes, which sets the odd-length code between two
// ordinary ones, where splitting at a fixed width would show. AA and ZC are the first and last
// codes after the blank.
inline const Rows kAgencyMeanings{
    {u" "_s, u"해당없음"_s},
    {u"AA"_s, u"대통령비서실"_s},
    {u"AU"_s, u"기타 대통령자문회의"_s},
    {u"B2E"_s, u"국무총리실 종합과학기술심의회 (폐지된 기관)"_s},
    {u"BA"_s, u"국무총리실"_s},
    {u"ZC"_s, u"시·도선거관리위원회"_s},
};
// University rows: name and region; the meaning is name, blanks, region.
inline const Rows kUniversityNames{
    {u" "_s, u"대학부호없음"_s},
    {u"2T"_s, u"H대구공업전문대학"_s},
    {u"AA"_s, u"건국대학교"_s},
    {u"S"_s, u"인천전문대학 (인천공업전문대학, 인천체육전문대학)"_s},
    {u"WG"_s, u"제주전문대학 (제주실업전문대학)"_s},
};
// Has the same codes in the same order as kUniversityNames, so row i of one belongs to row i of
// the other; add, remove or move rows in both together. The bars are part of the text. For 2T the
// parts are H대구공업전문대학 and |대구|; the number of blanks between them is recorded in neither table.
inline const Rows kUniversityRegions{
    {u" "_s, u"|서울|"_s},
    {u"2T"_s, u"|대구|"_s},
    {u"AA"_s, u"|서울|"_s},
    {u"S"_s, u"|인천|"_s},
    {u"WG"_s, u"|제주|"_s},
};
} // namespace listed
