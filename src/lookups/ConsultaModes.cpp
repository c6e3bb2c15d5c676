/*
 * Holds the fixed table of search modes. Each entry gives the mode word, caption, database,
 * statement lines, grid columns, the search and sort line indices, the compared column and the
 * returned field. The table is built once, on the first call, as a function-local static, so the
 * pointers that findMode returns into it stay valid for the rest of the program.
 */
#include "ConsultaModes.h"

namespace lookups {

const std::vector<ConsultaMode>& consultaModes()
{
    static const std::vector<ConsultaMode> modes = {
        {QStringLiteral("Usuário"), QStringLiteral("Selecione um Usuários"), data::Db::Fatura,
         {QStringLiteral("select CODIGO, A_NOME from USUARIOS"), QStringLiteral("WHERE A_NOME >= 'A'"), QStringLiteral("ORDER BY A_NOME")},
         {{QStringLiteral("CODIGO"), QStringLiteral("Codigo")}, {QStringLiteral("A_NOME"), QStringLiteral("Nome do Usuário")}}, 1, 2,
         QStringLiteral("A_NOME"), QStringLiteral("CODIGO")},
        {QStringLiteral("Medicos"), QStringLiteral("Selecione um Profissional"), data::Db::Fatura,
         {QStringLiteral("SELECT MEDICOS.A_MEDICOS, MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.A_GRUPOM,"),
          QStringLiteral("GRUPOMED.A_NOMEGRUPO FROM MEDICOS"), QStringLiteral("LEFT OUTER JOIN GRUPOMED ON MEDICOS.A_GRUPOM = GRUPOMED.A_GRUPOM"),
          QStringLiteral("WHERE A_MEDICOS >= 1 AND MEDICOS.ATIVO = 'S'"), QStringLiteral("ORDER BY MEDICOS.A_NOME"), QStringLiteral("ASC")},
         {{QStringLiteral("A_MEDICOS"), QStringLiteral("Codigo")},
          {QStringLiteral("A_NOME"), QStringLiteral("Nome do Profissional")},
          {QStringLiteral("A_CREMEB"), QStringLiteral("Nº Cons. Prof.")},
          {QStringLiteral("A_NOMEGRUPO"), QStringLiteral("Grupo Profissional"), 160}},
         3, 4, QStringLiteral("A_NOME"), QStringLiteral("A_MEDICOS")},
        {QStringLiteral("UnidadeNegocio"), QStringLiteral("Selecione uma Unidade de Negócio"), data::Db::Fatura,
         {QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO"), QStringLiteral("WHERE NOME >= 'A'"),
          QStringLiteral("AND (ATIVO = 'S' OR ATIVO IS NULL )"), QStringLiteral("ORDER BY NOME")},
         {{QStringLiteral("CODIGO"), QStringLiteral("Codigo")}, {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade de Negócio")}}, -1, -1,
         {}, QStringLiteral("CODIGO")},
        {QStringLiteral("Bensat"), QStringLiteral("Selecione um Equipamento"), data::Db::Bensat,
         {QStringLiteral("SELECT BENSATONIO.PRODUTO, BENSATONIO.NOME, SETOR.DESCRICAO FROM BENSATONIO LEFT JOIN SETOR ON SETOR.SETOR = BENSATONIO.SETOR"),
          QStringLiteral("WHERE BENSATONIO.NOME >= 'A'"), QStringLiteral("ORDER BY BENSATONIO.NOME")},
         {{QStringLiteral("PRODUTO"), QStringLiteral("Codigo")}, {QStringLiteral("NOME"), QStringLiteral("Equipamento"), 300},
          {QStringLiteral("DESCRICAO"), QStringLiteral("Setor")}},
         1, 2, QStringLiteral("BENSATONIO.NOME"), QStringLiteral("PRODUTO")},
        {QStringLiteral("Tecnico"), QStringLiteral("Selecione um Técnico"), data::Db::Bensat,
         {QStringLiteral("SELECT FORNECEDOR, NOME, TELEFONE FROM TECNICO"), QStringLiteral("WHERE NOME >= 'A'"), QStringLiteral("ORDER BY NOME")},
         {{QStringLiteral("FORNECEDOR"), QStringLiteral("Codigo")}, {QStringLiteral("NOME"), QStringLiteral("Técnico")},
          {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")}},
         1, 2, QStringLiteral("NOME"), QStringLiteral("FORNECEDOR")},
        {QStringLiteral("GENERICO"), QStringLiteral("Selecione um Modelo Bensatonial"), data::Db::Bensat,
         {QStringLiteral("SELECT INDICE, DESCRICAO FROM GRUPOGENERICO "), QStringLiteral("WHERE DESCRICAO >= 'A'"), QStringLiteral("ORDER BY 2")},
         {{QStringLiteral("INDICE"), QStringLiteral("Codigo")}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}}, 1, 2,
         QStringLiteral("DESCRICAO"), QStringLiteral("INDICE")},
        {QStringLiteral("LocalizarIBGEMun"), QStringLiteral("Selecione um Cod. do Municipio"), data::Db::Fatura,
         {QStringLiteral("SELECT FIRST 18 cadmun.muncod, cadmun.munnomex, Caduf.UFSIGLA FROM cadmun"),
          QStringLiteral("INNER JOIN CAduf Caduf ON ( Cadmun.UFCOD = Caduf.UFCOD) "),
          QStringLiteral("WHERE Caduf.UFSIGLA = :UF AND munnomex >= 'A'"), QStringLiteral("ORDER BY cadmun.munnomex")},
         {{QStringLiteral("MUNCOD"), QStringLiteral("Código")}, {QStringLiteral("MUNNOMEX"), QStringLiteral("Descrição")},
          {QStringLiteral("UFSIGLA"), QStringLiteral("UF")}},
         -1, -1, {}, QStringLiteral("MUNCOD"), true},
    };
    return modes;
}

// A linear, exact and case-sensitive match on the mode word; returns null for an unknown word.
const ConsultaMode* findMode(const QString& word)
{
    for (const ConsultaMode& m : consultaModes())
        if (m.word == word)
            return &m;
    return nullptr;
}

} // namespace lookups
