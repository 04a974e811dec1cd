#include "synchronizer/erp/receipt_statements.h"

#include <map>
#include <vector>

#include "tests/synchronizer/erp/erp_database_test.h"

namespace quilmora::erp {
namespace {

class ReceiptQueryTest : public ErpDatabaseTest {
protected:
    void SetUp() override {
        ErpDatabaseTest::SetUp();
        db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, cod_emp, cod_cli, vlr_pro, vlr_acr,"
                   " vlr_des, sub_tot, vlr_pag, vlr_tro, tip_ven, forma_pag, cpf_cli, hora, sinc_quilmora)"
                   " VALUES (2935, 1, '2023-03-10', 5, 42, 47.60, 0.50, 2.00, 46.10, 50.00, 3.90, 'VDA',"
                   " 'Dinheiro', '123.456.789-09', '09:05:07', 1)");
        // The receipt's payment carrier, one of another company, and its cancellation copy.
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 7, 99, 'Other company^1.00')");
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 5, 99, ?)",
                   {"Crédito^46,10\r\n"});
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, sub_tot, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 5, 1, 46.10, '2023-03-10T09:05:07.000-0300')");
        db.execute("INSERT INTO mercadorias (cod_red, cod_bar, nom_mer) VALUES (10, '7891000100103', 'Café 500g')");
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, vlr_uni, sub_tot,"
                   " qtd_ven, vlr_uni_o, vlr_des_i_quil) VALUES (2935, 1, '2023-03-10', 2, 99, 11.90, 45.60,"
                   " 4, 11.90, 2.00)");
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, vlr_uni, sub_tot,"
                   " qtd_ven) VALUES (2935, 1, '2023-03-10', 1, 10, 0.33, 0.50, 1.5)");
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer)"
                   " VALUES (2936, 1, '2023-03-10', 1, 10)");
    }
};

// The parameters of formas_pgto_sql(): the first and the last of `days`
// (given in order), `days`, the last repeated to fill every place, then the
// lowest and the highest receipt number.
std::vector<std::string> days_and_numbers(std::vector<std::string> days, const std::string& first,
                                          const std::string& last) {
    std::vector<std::string> params{days.front(), days.back()};
    params.insert(params.end(), days.begin(), days.end());
    while (params.size() < 2 + kFormasPgtoDays) params.push_back(days.back());
    params.push_back(first);
    params.push_back(last);
    return params;
}

// Opens one of the posting cycle's statements, the condition's values first.
void open(Query& q, const std::string& sql, const Condition& condition, std::vector<std::string> more = {}) {
    std::vector<std::string> params = condition.values();
    params.insert(params.end(), more.begin(), more.end());
    q.open(sql, params);
}

TEST_F(ReceiptQueryTest, ReceiptColumnsReadWithTheirTypes) {
    const Condition pending = Condition().equal("c.sinc_quilmora", "1").equal("c.nro_cx", "1");
    Query& q = dtm.qryCupom;
    open(q, cupons_sql(pending), pending, {"10"});
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.integer("NRO_CUPOM"), 2935);
    EXPECT_EQ(q.integer("NRO_CX"), 1);
    EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
    EXPECT_EQ(q.integer("COD_CLI"), 42);
    EXPECT_EQ(q.decimal("VLR_PRO"), 47.6);
    EXPECT_EQ(q.decimal("VLR_ACR"), 0.5);
    EXPECT_EQ(q.decimal("VLR_DES"), 2.0);
    EXPECT_EQ(q.decimal("SUB_TOT"), 46.1);
    EXPECT_EQ(q.decimal("VLR_PAG"), 50.0);
    EXPECT_EQ(q.decimal("VLR_TRO"), 3.9);
    EXPECT_EQ(q.text("TIP_VEN"), "VDA");
    EXPECT_EQ(q.text("FORMA_PAG"), "Dinheiro");
    EXPECT_EQ(q.text("CPF_CLI"), "123.456.789-09");
    EXPECT_EQ(q.time("HORA"), (common::TimeOfDay{9, 5, 7}));
    EXPECT_EQ(q.integer("SINC_QUILMORA"), 1);
    EXPECT_EQ(q.integer("COD_EMP"), 5);
}

TEST_F(ReceiptQueryTest, CarriersOfTheDaysAndCancellationRecordsWithTheirKeys) {
    Query& q = dtm.qryFormasPgto;
    q.open(formas_pgto_sql(), days_and_numbers({"2023-03-01", "2023-03-10"}, "2935", "2935"));
    std::map<long long, std::string> by_company;
    for (; !q.eof(); q.next()) {
        EXPECT_EQ(q.integer("NRO_CUPOM"), 2935);
        EXPECT_EQ(q.integer("NRO_CX"), 1);
        EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        EXPECT_TRUE(q.is_null("FORMASPGTO_LONGO"));
        by_company[q.integer("COD_EMP")] = q.text("FORMASPGTO_CURTO");
    }
    EXPECT_EQ(by_company, (std::map<long long, std::string>{{5, "Crédito^46,10\r\n"}, {7, "Other company^1.00"}}));
    q.open(formas_pgto_sql(), days_and_numbers({"2023-03-09", "2023-03-11"}, "1", "9999"));
    EXPECT_TRUE(q.eof());
    q.open(formas_pgto_sql(), days_and_numbers({"2023-03-10"}, "2936", "9999"));
    EXPECT_TRUE(q.eof());

    const Condition cancelled = Condition().not_equal("c.sinc_quil", "99");
    Query& c = dtm.qryCupomDelete;
    open(c, cancelamentos_sql(cancelled), cancelled, {"10"});
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.integer("NRO_CUPOM"), 2935);
    EXPECT_EQ(c.integer("NRO_CX"), 1);
    EXPECT_EQ(c.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
    EXPECT_EQ(c.integer("COD_EMP"), 5);
    EXPECT_EQ(c.text("MEMO_QUIL_CURTO"), "2023-03-10T09:05:07.000-0300");
    EXPECT_FALSE(c.db_key("DB_KEY").empty());
    c.next();
    EXPECT_TRUE(c.eof());
}

TEST_F(ReceiptQueryTest, ATextTooLongToTravelWithItsRowComesAsItsBlob) {
    const std::string long_copy(9000, 'x');
    db.execute("UPDATE QUILMORA_DELETE SET memo_quil = ? WHERE sinc_quil = 1", {long_copy});
    const Condition cancelled = Condition().equal("c.sinc_quil", "1");
    Query& c = dtm.qryCupomDelete;
    open(c, cancelamentos_sql(cancelled), cancelled, {"10"});
    EXPECT_TRUE(c.is_null("MEMO_QUIL_CURTO"));
    EXPECT_EQ(c.text("MEMO_QUIL_LONGO"), long_copy);
}

TEST_F(ReceiptQueryTest, ItemsOfARegistersReceiptsInItemOrderWithTheirProducts) {
    Query& q = dtm.qryItensCupom;
    q.open(itens_sql(), {"1", "2023-03-10", "2935", "2936"});
    std::map<long long, std::vector<long long>> products_by_receipt;
    for (; !q.eof(); q.next()) {
        EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        const long long receipt = q.integer("NRO_CUPOM");
        products_by_receipt[receipt].push_back(q.integer("COD_MER"));
        if (receipt != 2935) continue;
        if (q.integer("COD_MER") == 10) {
            EXPECT_EQ(q.text("COD_BAR"), "7891000100103");
            EXPECT_EQ(q.text("NOM_MER"), "Café 500g");
            EXPECT_EQ(q.decimal("QTD_VEN"), 1.5);
            EXPECT_EQ(q.decimal("VLR_UNI"), 0.33);
            EXPECT_EQ(q.decimal("SUB_TOT"), 0.5);
            EXPECT_TRUE(q.is_null("VLR_DES_I_QUIL"));
        } else {
            EXPECT_TRUE(q.is_null("COD_BAR"));  // no such product: the left join leaves its columns empty
            EXPECT_EQ(q.text("NOM_MER"), "");
            EXPECT_EQ(q.decimal("QTD_VEN"), 4.0);
            EXPECT_EQ(q.decimal("VLR_UNI_O"), 11.9);
            EXPECT_EQ(q.decimal("VLR_DES_I_QUIL"), 2.0);
        }
    }
    // In item order within each receipt.
    EXPECT_EQ(products_by_receipt,
              (std::map<long long, std::vector<long long>>{{2935, {10, 99}}, {2936, {10}}}));
    q.open(itens_sql(), {"1", "2023-03-10", "2936", "3000"});
    EXPECT_EQ(q.integer("NRO_CUPOM"), 2936);
    q.next();
    EXPECT_TRUE(q.eof());
    for (const std::vector<std::string>& elsewhere :
         {std::vector<std::string>{"2", "2023-03-10", "1", "9999"}, {"1", "2023-03-09", "1", "9999"}}) {
        q.open(itens_sql(), elsewhere);
        EXPECT_TRUE(q.eof()) << elsewhere[0] << " " << elsewhere[1];
    }
}

TEST_F(ErpDatabaseTest, NullsReadAsZeroEmptyOrTheZeroDate) {
    db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, sinc_quilmora) VALUES (1, 1, '2023-03-10', NULL)");
    db.execute("INSERT INTO Quilmora_promo (id_prom) VALUES (1)");
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom) VALUES (1)");

    dtm.qryCupom.open("SELECT c.* FROM cupom_fiscal c");
    EXPECT_TRUE(dtm.qryCupom.is_null("SINC_QUILMORA"));
    EXPECT_EQ(dtm.qryCupom.integer("SINC_QUILMORA"), 0);
    EXPECT_EQ(dtm.qryCupom.decimal("SUB_TOT"), 0.0);
    EXPECT_EQ(dtm.qryCupom.text("CPF_CLI"), "");
    EXPECT_EQ(dtm.qryCupom.time("HORA"), (common::TimeOfDay{0, 0, 0}));
    EXPECT_FALSE(dtm.qryCupom.is_null("DATA_CUPOM"));

    ASSERT_TRUE(dtm.SelectFile(Selecao::Abre, "Quilmora_promo", Condition()));
    EXPECT_EQ(dtm.qrySelect1.date("VIG_OUT_DH"), (common::Date{1899, 12, 30}));
    EXPECT_EQ(dtm.qrySelect1.timestamp("VIG_IN_DH").date, (common::Date{1899, 12, 30}));
    EXPECT_EQ(dtm.qrySelect1.text("ATV_PROM"), "");
    ASSERT_TRUE(dtm.SelectFile(Selecao::Abre, "QUILMORA_DELETE", Condition()));
    EXPECT_EQ(dtm.qrySelect1.text("MEMO_QUIL"), "");
}

TEST_F(ErpDatabaseTest, ClosingTotalsCountsAndDistinctRegisters) {
    insert_receipt(1, 1, "10.10");
    insert_receipt(2, 1, "20.25");
    insert_receipt(3, 3, "5.00");
    const Condition day = Condition().equal("data_cupom", "2023-03-10");

    dtm.qrySelect1.open("SELECT DISTINCT nro_cx FROM cupom_fiscal", day, "");
    std::vector<long long> registers;
    for (; !dtm.qrySelect1.eof(); dtm.qrySelect1.next()) registers.push_back(dtm.qrySelect1.integer("NRO_CX"));
    std::sort(registers.begin(), registers.end());
    EXPECT_EQ(registers, (std::vector<long long>{1, 3}));

    dtm.qryFecha.open("SELECT SUM(sub_tot) AS vendas, COUNT(sub_tot) AS nroVendas FROM cupom_fiscal",
                      Condition(day).equal("nro_cx", "1"), "");
    EXPECT_DOUBLE_EQ(dtm.qryFecha.decimal("VENDAS"), 30.35);
    EXPECT_EQ(dtm.qryFecha.integer("NROVENDAS"), 2);

    dtm.qryFecha.open("SELECT SUM(sub_tot) AS cancela, COUNT(sub_tot) AS nroCancela FROM QUILMORA_DELETE",
                      Condition(day).equal("nro_cx", "1").not_equal("sinc_quil", "99"), "");
    EXPECT_TRUE(dtm.qryFecha.is_null("CANCELA"));
    EXPECT_EQ(dtm.qryFecha.decimal("CANCELA"), 0.0);
    EXPECT_EQ(dtm.qryFecha.decimal("NROCANCELA"), 0.0);
}

TEST_F(ErpDatabaseTest, APreparedStatementRunsAgainWithOtherValuesNullAmongThem) {
    insert_receipt(1, 1);
    insert_receipt(2, 2);
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, sinc_quil) VALUES (5, 1, 1)");
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, sinc_quil) VALUES (5, 1, 1)");

    Query& select = dtm.qrySelect1;
    select.prepare("SELECT nro_cupom FROM cupom_fiscal WHERE nro_cx = ?");
    for (const char* cx : {"2", "1", "3"}) {
        select.open_prepared({cx});
        EXPECT_EQ(select.eof() ? 0 : select.integer("NRO_CUPOM"), std::string(cx) == "3" ? 0 : std::stoi(cx)) << cx;
    }
    EXPECT_NE(select.plan().find("CUPOM_FISCAL"), std::string::npos) << select.plan();

    // NULL matched as NULL, and one row of two identical ones named by its db key.
    Query& update = dtm.qryProcesso;
    update.prepare("UPDATE cupom_fiscal SET sinc_quilmora = ? WHERE nro_cupom = ? AND cpf_cli IS NOT DISTINCT FROM ?");
    EXPECT_EQ(update.execute_prepared({"2", "1", std::nullopt}), 1u);
    EXPECT_EQ(update.execute_prepared({"2", "2", "123"}), 0u);
    select.open("SELECT RDB$DB_KEY AS chave FROM QUILMORA_DELETE");
    const std::string first = select.db_key("CHAVE");
    update.prepare("UPDATE QUILMORA_DELETE SET sinc_quil = ? WHERE RDB$DB_KEY = ?");
    EXPECT_EQ(update.execute_prepared({"2", first}), 1u);
    ASSERT_NO_THROW(dtm.dtmApiCommit());
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = 1", "SINC_QUILMORA"), 2);
    EXPECT_EQ(integer_of("SELECT SUM(sinc_quil) AS s FROM QUILMORA_DELETE", "S"), 3);
}

TEST_F(ErpDatabaseTest, ReadsThatCannotBeAnsweredThrow) {
    insert_receipt(7);
    Query& q = dtm.qrySelect1;
    q.open("SELECT nro_cupom, sub_tot, data_cupom, forma_pag, CAST(? AS CHAR(8)) AS padded FROM cupom_fiscal",
           {"ab"});
    EXPECT_EQ(q.text("PADDED"), "ab");  // the blank padding of CHAR is not part of the value
    EXPECT_THROW(q.integer("SUB_TOT"), DatabaseError);  // two decimals are no integer
    EXPECT_THROW(q.text("NRO_CUPOM"), DatabaseError);
    EXPECT_THROW(q.date("FORMA_PAG"), DatabaseError);
    EXPECT_THROW(q.decimal("DATA_CUPOM"), DatabaseError);
    EXPECT_THROW(q.integer("NO_SUCH_COLUMN"), DatabaseError);
    q.next();
    ASSERT_TRUE(q.eof());
    EXPECT_THROW(q.integer("NRO_CUPOM"), DatabaseError);

    EXPECT_THROW(q.open("SELECT * FROM cupom_fiscal WHERE nro_cupom = ?", {}), DatabaseError);
    EXPECT_FALSE(q.is_open());
    try {
        q.open("SELECT * FROM no_such_table");
        FAIL() << "opened a missing table";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.sqlstate(), "42S02");
        EXPECT_NE(std::string(error.what()).find("NO_SUCH_TABLE"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quilmora::erp
