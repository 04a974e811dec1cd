#pragma once
// Reads the rows the posting cycle takes next from one register, with what
// their documents are built from, and writes their states back.

#include <optional>
#include <string>
#include <vector>

#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/sales/rows.h"

namespace quilmora::sales {

// The columns that name one receipt row for its write-back.
using RowKey = erp::ReceiptKey;

// A receipt waiting to be posted, with its items and payment text.
// `aceito`: the service accepted it before (a day posted again).
struct PendingSale {
    RowKey key;
    SaleReceipt receipt;
    std::vector<SaleItem> items;
    bool aceito = false;
};

// A cancellation record waiting to be posted, with its payment text. A
// receipt copy too long to come with its row is read only when its turn
// comes (le_copia), so a batch never holds more than one of them.
struct PendingCancellation {
    RowKey key;
    std::string db_key;  // names exactly this row for the write-back
    CancellationRecord record;
    std::optional<erp::BlobId> copia_longa;
    bool aceito = false;  // the service accepted it before
};

// The rows a cycle takes, read batch by batch through one cursor: abre_*
// opens it on the first `at_most` rows under `condicao` (on the table as
// alias c), by register and then by receipt number, of each register the
// first `por_caixa` at most, and le_* takes the next
// `how_many` of them at most, each with what its document is built from; an
// empty batch means every row was taken, and the cursor is closed then. A
// run of many batches (a whole day posted again) so takes every row once,
// whatever states the rows are given meanwhile.
//
// A batch costs what its own rows cost, however long the ERP's history: its
// payment texts are read for its own days (a few days a statement), its items
// by ranges of its own receipt numbers on one register and day through the
// items' primary key, and only its own receipts' are kept. Every statement is
// prepared once per cycle. `same_cod_emp`: the payment carrier must belong to
// the row's company; otherwise the first carrier of the receipt counts.
void abre_vendas(erp::TdtmApi& dtm, const erp::Condition& condicao, long long por_caixa, int at_most);
std::vector<PendingSale> le_vendas(erp::TdtmApi& dtm, bool same_cod_emp, std::size_t how_many);
void abre_cancelamentos(erp::TdtmApi& dtm, const erp::Condition& condicao, long long por_caixa, int at_most);
std::vector<PendingCancellation> le_cancelamentos(erp::TdtmApi& dtm, bool same_cod_emp, std::size_t how_many);

// Reads a receipt copy left for later into the record.
void le_copia(erp::TdtmApi& dtm, PendingCancellation& cancelamento);

// Writes `codigoSinc` into exactly the row read, through its primary key or
// db key, with a statement prepared once per cycle; commits are the caller's.
void grava_estado_venda(erp::TdtmApi& dtm, const RowKey& row, erp::SyncState codigoSinc);
void grava_estado_cancelamento(erp::TdtmApi& dtm, const PendingCancellation& row, erp::SyncState codigoSinc);

}  // namespace quilmora::sales
