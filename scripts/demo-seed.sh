#!/bin/bash
# Prints the SQL (for isql-fb, UTF-8 text) that fills a fresh demo ERP database:
# products, and on registers 1 to 3 a few days of receipts with their items and
# payment texts, and cancelled receipts, every row waiting to be posted.
#   scripts/demo-seed.sh > seed.sql
# Days are counted back from today: 3, 2 and 1 days ago, which the daily closing
# walks when the last closing date is 4 days ago, and today, whose receipts are
# posted but not closed. Receipt numbers are register * 1000 + a running number,
# so the same receipts get the same numbers on every run.
# One cancellation is deliberately malformed: its receipt copy has no FIMITENS line.
set -euo pipefail

DAYS_BACK=(3 2 1 0)
REGISTERS=(1 2 3)
RECEIPTS_PER_REGISTER_AND_DAY=2
BAD_CANCELLATION_REGISTER=2
BAD_CANCELLATION_DAYS_BACK=1

# Products: code, barcode, name, price in cents.
PRODUCT_CODES=(101 102 103 104 105 106)
PRODUCT_BARCODES=(7891000100103 7891910000197 7896005800010 7891149101903 7894900011517 7891000053508)
PRODUCT_NAMES=("Café torrado 500g" "Açúcar refinado 1kg" "Arroz tipo 1 5kg" "Feijão carioca 1kg"
               "Refrigerante guaraná 2L" "Pão de forma integral")
PRODUCT_PRICES=(1890 479 2750 899 949 725)

CRLF="|| ASCII_CHAR(13) || ASCII_CHAR(10) ||"

money() { printf '%d.%02d' $(($1 / 100)) $(($1 % 100)); }
day_of() { date -d "$1 days ago" +%Y-%m-%d; }
time_of() { printf '%02d:%02d:%02d' $((8 + $1 / 6)) $((($1 * 7) % 60)) $((($1 * 13) % 60)); }

# Items of a receipt, chosen from its running number: one to three products,
# quantity 1 or 2, now and then a 0.50 discount. Sets ITEM_LINES (receipt-copy
# lines "cod^barcode^description^qty^unit^amount^discount"), ITEM_ROWS (SQL)
# and TOTAL (cents).
make_items() {
    local cx=$1 day=$2 nro=$3 seq=$4 count j p qty gross discount amount
    count=$((1 + seq % 3))
    ITEM_LINES=() ITEM_ROWS="" TOTAL=0
    for ((j = 1; j <= count; j++)); do
        p=$(((seq + cx + j) % 6))
        qty=$((1 + (seq + j) % 2))
        gross=$((PRODUCT_PRICES[p] * qty))
        discount=$(((seq + j) % 5 == 0 ? 50 : 0))
        amount=$((gross - discount))
        TOTAL=$((TOTAL + amount))
        ITEM_LINES+=("${PRODUCT_CODES[p]}^${PRODUCT_BARCODES[p]}^${PRODUCT_NAMES[p]}^$qty^$(money "${PRODUCT_PRICES[p]}")^$(money $amount)^$(money $discount)")
        ITEM_ROWS+="INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, vlr_uni, sub_tot, qtd_ven,
    vlr_uni_o, vlr_des_i_quil) VALUES ($nro, $cx, '$day', $j, ${PRODUCT_CODES[p]}, $(money "${PRODUCT_PRICES[p]}"),
    $(money $amount), $qty, $(money "${PRODUCT_PRICES[p]}"), $(money $discount));
"
    done
}

# The payment text of a receipt ("name^amount" lines joined by CR LF, as SQL) and
# what was handed over: two payments, cash with change, or none (the receipt is
# then paid whole under its FORMA_PAG). Sets PAYMENT_SQL, PAID and CHANGE (cents).
make_payments() {
    local seq=$1 total=$2 cash
    case $((seq % 3)) in
        0)
            cash=$((total / 2))
            PAYMENT_SQL="'Dinheiro^$(money $cash)' $CRLF 'Cartao Credito^$(money $((total - cash)))'"
            PAID=$total CHANGE=0 ;;
        1)
            PAID=$(((total / 1000 + 1) * 1000))
            PAYMENT_SQL="'Dinheiro^$(money $PAID)'"
            CHANGE=$((PAID - total)) ;;
        2)
            PAYMENT_SQL="" PAID=$total CHANGE=0 ;;
    esac
}

carrier_row() {
    local cx=$1 day=$2 nro=$3 payments=$4
    echo "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil)
    VALUES ($nro, $cx, '$day', $payments, 99);"
}

sale() {
    local cx=$1 day=$2 nro=$3 seq=$4
    make_items "$cx" "$day" "$nro" "$seq"
    make_payments "$seq" "$TOTAL"
    echo "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, cod_cli, vlr_pro, vlr_acr, vlr_des, sub_tot,
    vlr_pag, vlr_tro, tip_ven, forma_pag, cpf_cli, hora, sinc_quilmora) VALUES ($nro, $cx, '$day', 0,
    $(money "$TOTAL"), 0, 0, $(money "$TOTAL"), $(money "$PAID"), $(money "$CHANGE"), 'VV', 'Cartao Debito', '',
    '$(time_of "$seq")', 1);"
    echo -n "$ITEM_ROWS"
    if [ -n "$PAYMENT_SQL" ]; then carrier_row "$cx" "$day" "$nro" "$PAYMENT_SQL"; fi
}

# A cancelled receipt: its copy in memo_quil (line 0 the date-time, two header
# lines, the items, FIMITENS, a spare line, then the totals line
# "discount^surcharge^total^customerdoc^paymentname") and its payment carrier.
# With "malformed" the copy ends after the items.
cancellation() {
    local cx=$1 day=$2 nro=$3 seq=$4 shape=${5:-} copy line
    make_items "$cx" "$day" "$nro" "$seq"
    copy="'${day}T$(time_of "$seq").000-0300' $CRLF 'CUPOM FISCAL' $CRLF 'CAIXA $cx CUPOM $nro'"
    for line in "${ITEM_LINES[@]}"; do copy+=" $CRLF '$line'"; done
    if [ "$shape" != malformed ]; then
        copy+=" $CRLF 'FIMITENS' $CRLF '--------' $CRLF '0.00^0.00^$(money "$TOTAL")^^Dinheiro'"
    fi
    echo "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, sub_tot)
    VALUES ($nro, $cx, '$day', $copy, 1, $(money "$TOTAL"));"
    carrier_row "$cx" "$day" "$nro" "'Dinheiro^$(money "$TOTAL")'"
}

for p in "${!PRODUCT_CODES[@]}"; do
    echo "INSERT INTO mercadorias (cod_red, cod_bar, nom_mer, preco_venda, unidade) VALUES (${PRODUCT_CODES[p]},
    '${PRODUCT_BARCODES[p]}', '${PRODUCT_NAMES[p]}', $(money "${PRODUCT_PRICES[p]}"), 'UN');"
done

declare -A next_seq
for cx in "${REGISTERS[@]}"; do next_seq[$cx]=1; done
for back in "${DAYS_BACK[@]}"; do
    day="$(day_of "$back")"
    for cx in "${REGISTERS[@]}"; do
        for ((n = 0; n < RECEIPTS_PER_REGISTER_AND_DAY; n++)); do
            seq=${next_seq[$cx]}
            sale "$cx" "$day" $((cx * 1000 + seq)) "$seq"
            next_seq[$cx]=$((seq + 1))
        done
    done
    # One cancelled receipt a day, on a register that changes from day to day.
    cx=${REGISTERS[$((back % ${#REGISTERS[@]}))]}
    seq=${next_seq[$cx]}
    cancellation "$cx" "$day" $((cx * 1000 + seq)) "$seq"
    next_seq[$cx]=$((seq + 1))
    if [ "$back" -eq "$BAD_CANCELLATION_DAYS_BACK" ]; then
        cx=$BAD_CANCELLATION_REGISTER
        seq=${next_seq[$cx]}
        cancellation "$cx" "$day" $((cx * 1000 + seq)) "$seq" malformed
        next_seq[$cx]=$((seq + 1))
    fi
done
echo "COMMIT;"
