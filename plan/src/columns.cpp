// The header words of the known columns, and the choice of the columns of a
// file. The table is data: a word added here is read in every file.
#include "plan/columns.hpp"

#include <algorithm>
#include <utility>

#include "cidrova/notation.hpp"
#include "cidrova/text.hpp"
#include "plan/csv.hpp"

namespace cidrova {

namespace {

// [SECTION] The words

struct Words {
    PlanColumn column;
    std::uint8_t rank;
    std::initializer_list<std::string_view> words;
};

// Written as spreadsheets write them; compared normalised. Where people
// often leave out the accents, both forms are here.
const Words WORDS[] = {
    {PlanColumn::Network, 0,
     {
         // English, NetBox, phpIPAM and common spreadsheet headers
         "Prefix", "Network", "Subnet", "CIDR", "Net", "Subnetwork", "IP Prefix", "IP Network", "IP Subnet",
         "Network Prefix", "Subnet Prefix", "IPv4 Prefix", "IPv6 Prefix", "IPv4 Network", "IPv6 Network",
         "IPv4 Subnet", "IPv6 Subnet", "IP Block", "Netblock", "Address Block", "Network CIDR", "Subnet CIDR",
         // bg, cs, da, de, el
         "Мрежа", "Подмрежа", "Префикс", "Síť", "Sit", "Podsíť", "Podsit", "Netværk", "Netvaerk", "Undernet",
         "Præfiks", "Praefiks", "Netz", "Netzwerk", "Subnetz", "Teilnetz", "Präfix", "Praefix", "Δίκτυο", "Δικτυο",
         "Υποδίκτυο", "Υποδικτυο", "Πρόθεμα", "Προθεμα",
         // es, et, fi, fr, hr, hu, id, it
         "Red", "Subred", "Prefijo", "Võrk", "Vork", "Alamvõrk", "Alamvork", "Prefiks", "Verkko", "Aliverkko",
         "Prefiksi", "Réseau", "Reseau", "Sous-réseau", "Sous-reseau", "Préfixe", "Prefixe", "Mreža", "Mreza",
         "Podmreža", "Podmreza", "Hálózat", "Halozat", "Alhálózat", "Alhalozat", "Előtag", "Elotag", "Jaringan",
         "Subjaringan", "Rete", "Sottorete", "Prefisso",
         // ja, ko, lt, lv, nl, no, pl, pt, ro
         "ネットワーク", "サブネット", "プレフィックス", "プレフィクス", "네트워크", "서브넷", "프리픽스", "Tinklas",
         "Potinklis", "Prefiksas", "Tīkls", "Tikls", "Apakštīkls", "Apakstikls", "Prefikss", "Netwerk",
         "Subnetwerk", "Nettverk", "Subnett", "Delnett", "Sieć", "Siec", "Podsieć", "Podsiec", "Rede", "Sub-rede",
         "Prefixo", "Rețea", "Reţea", "Retea", "Subrețea", "Subreţea", "Subretea",
         // ru, sk, sl, sv, th, tr, uk, vi, zh
         "Сеть", "Подсеть", "Sieť", "Siet", "Podsieť", "Podsiet", "Omrežje", "Omrezje", "Podomrežje",
         "Podomrezje", "Nätverk", "Natverk", "Subnät", "Subnat", "Delnät", "เครือข่าย", "ซับเน็ต",
         "เครือข่ายย่อย", "Ağ", "Alt ağ", "Alt ag", "Önek", "Onek", "Мережа", "Підмережа", "Префікс", "Mạng",
         "Mạng con", "Mang con", "Tiền tố", "网络", "子网", "前缀", "网段", "網路", "網絡", "子網", "子網路", "前綴",
         "網段",
     }},
    {PlanColumn::Network, 1,
     {
         "Address", "IP", "IP Address", "Network Address", "Subnet Address", "Net Address", "IPv4", "IPv6",
         "IPv4 Address", "IPv6 Address", "Адрес", "IP адрес", "Adresa", "IP adresa", "Adresse", "IP-Adresse",
         "Netzadresse", "Netzwerkadresse", "Διεύθυνση", "Διευθυνση", "Dirección", "Direccion", "Dirección IP",
         "Direccion IP", "Aadress", "IP-aadress", "Osoite", "IP-osoite", "Verkko-osoite", "Adresse IP",
         "Adresse réseau", "Cím", "Cim", "IP-cím", "Hálózati cím", "Alamat", "Alamat IP", "Indirizzo",
         "Indirizzo IP", "アドレス", "IPアドレス", "주소", "IP 주소", "Adresas", "IP adresas", "Adrese", "IP adrese",
         "Adres", "IP-adres", "Netwerkadres", "Adres IP", "Endereço", "Endereco", "Endereço IP", "Endereco IP",
         "Adresă", "Adresa IP", "Adresă IP", "Адрес сети", "Naslov", "IP naslov", "Adress", "IP-adress",
         "ที่อยู่", "ที่อยู่ IP", "IP adresi", "Адреса", "IP-адреса", "Địa chỉ", "Dia chi", "Địa chỉ IP",
         "地址", "IP地址", "位址", "IP位址",
     }},
    {PlanColumn::Mask, 0,
     {
         "Mask", "Netmask", "Subnet Mask", "Prefix Length", "Prefixlen", "Prefix Len", "Mask Length", "Mask Bits",
         "Length", "Bits", "CIDR Mask", "Маска", "Маска на мрежата", "Maska", "Maska podsítě", "Maske", "Netmaske",
         "Subnetmaske", "Netzmaske", "Subnetzmaske", "Präfixlänge", "Praefixlaenge", "Μάσκα", "Μασκα",
         "Máscara", "Mascara", "Máscara de subred", "Mascara de subred", "Longitud de prefijo", "Võrgumask",
         "Peite", "Aliverkon peite", "Maski", "Masque", "Masque de réseau", "Masque de sous-réseau",
         "Longueur de préfixe", "Maszk", "Alhálózati maszk", "Subnet mask", "Maschera", "Maschera di sottorete",
         "マスク", "サブネットマスク", "プレフィックス長", "마스크", "서브넷 마스크", "프리픽스 길이", "Kaukė",
         "Kauke", "Potinklio kaukė", "Tīkla maska", "Masker", "Subnetmasker", "Netmasker", "Prefixlengte",
         "Nettmaske", "Maska podsieci", "Máscara de rede", "Mascara de rede", "Mască", "Masca",
         "Mască de subrețea", "Маска подсети", "Длина префикса", "Maska podsiete", "Nätmask", "Subnätmask",
         "มาสก์", "ซับเน็ตมาสก์", "Maske", "Alt ağ maskesi", "Маска підмережі", "Mặt nạ", "Mặt nạ mạng con",
         "掩码", "子网掩码", "前缀长度", "遮罩", "子網路遮罩", "子網遮罩", "前綴長度",
     }},
    {PlanColumn::Name, 0,
     {
         "Name", "Subnet Name", "Network Name", "Label", "Име", "Наименование", "Název", "Nazev", "Jméno",
         "Navn", "Bezeichnung", "Όνομα", "Ονομα", "Nombre", "Nimi", "Nimetus", "Nom", "Libellé", "Libelle",
         "Naziv", "Ime", "Név", "Nev", "Megnevezés", "Nama", "Nome", "名前", "名称", "이름", "명칭",
         "Pavadinimas", "Nosaukums", "Naam", "Nazwa", "Nume", "Denumire", "Имя", "Название", "Názov", "Nazov",
         "Namn", "Benämning", "ชื่อ", "Ad", "Adı", "İsim", "Ім'я", "Ім’я", "Назва", "Tên", "名字", "名稱",
     }},
    {PlanColumn::Description, 0,
     {
         "Description", "Descr", "Desc", "Описание", "Popis", "Beskrivelse", "Beschreibung", "Περιγραφή",
         "Περιγραφη", "Descripción", "Descripcion", "Kirjeldus", "Kuvaus", "Opis", "Leírás", "Leiras",
         "Deskripsi", "Keterangan", "Descrizione", "説明", "설명", "Aprašymas", "Aprasymas", "Apraksts",
         "Omschrijving", "Beschrijving", "Descrição", "Descricao", "Descriere", "Beskrivning", "คำอธิบาย",
         "Açıklama", "Aciklama", "Опис", "Mô tả", "Mo ta", "描述", "说明", "說明",
     }},
    {PlanColumn::Description, 1,
     {
         "Notes", "Note", "Comments", "Comment", "Remarks", "Remark", "Details", "Purpose", "Бележки",
         "Коментар", "Poznámka", "Poznámky", "Poznamka", "Komentář", "Noter", "Bemærkning", "Bemærkninger",
         "Kommentar", "Bemerkung", "Bemerkungen", "Notiz", "Notizen", "Anmerkung", "Σημειώσεις", "Σχόλια",
         "Notas", "Nota", "Comentarios", "Observaciones", "Märkused", "Markused", "Kommentaar", "Huomautus",
         "Huomautukset", "Muistiinpanot", "Kommentti", "Remarques", "Commentaire", "Commentaires", "Napomena",
         "Napomene", "Bilješke", "Megjegyzés", "Megjegyzes", "Catatan", "Note", "Commenti", "備考", "メモ",
         "コメント", "비고", "메모", "Pastabos", "Piezīmes", "Piezimes", "Opmerking", "Opmerkingen", "Notities",
         "Merknad", "Merknader", "Notater", "Uwagi", "Notatki", "Komentarz", "Observações", "Observacoes",
         "Comentários", "Observații", "Observatii", "Comentarii", "Примечание", "Примечания", "Комментарий",
         "Opombe", "Opomba", "Anteckningar", "Anmärkning", "หมายเหตุ", "Notlar", "Not", "Примітка", "Примітки",
         "Ghi chú", "Ghi chu", "备注", "備註",
     }},
    {PlanColumn::Vlan, 0,
     {
         "VLAN", "VLAN ID", "VID", "VLAN No", "VLAN Number", "VLAN Tag", "VLAN-Nummer", "ID VLAN", "VLAN番号",
         "VLAN 번호", "VLAN号", "VLAN號",
     }},
    {PlanColumn::Status, 0,
     {
         "Status", "State", "Статус", "Състояние", "Stav", "Tilstand", "Zustand", "Κατάσταση", "Estado", "Olek",
         "Staatus", "Tila", "Statut", "État", "Etat", "Stanje", "Állapot", "Allapot", "Stato", "ステータス", "状態",
         "상태", "Būsena", "Busena", "Statusas", "Statuss", "Stāvoklis", "Stan", "Situação", "Situacao", "Stare",
         "Состояние", "สถานะ", "Durum", "Стан", "Trạng thái", "Trang thai", "状态", "狀態",
     }},
    {PlanColumn::Site, 0,
     {
         "Site", "Location", "Site Name", "Building", "Обект", "Площадка", "Местоположение", "Lokalita",
         "Umístění", "Pobočka", "Lokation", "Placering", "Sted", "Standort", "Ort", "Τοποθεσία", "Sitio",
         "Ubicación", "Ubicacion", "Sede", "Asukoht", "Sijainti", "Toimipiste", "Emplacement", "Lieu", "Lokacija",
         "Telephely", "Helyszín", "Lokasi", "Situs", "Sito", "Ubicazione", "サイト", "拠点", "場所", "사이트", "위치",
         "지점", "Vieta", "Atrašanās vieta", "Locatie", "Vestiging", "Lokasjon", "Lokalizacja", "Oddział", "Local",
         "Localização", "Localizacao", "Locație", "Locatie", "Sediu", "Объект", "Расположение", "Plats",
         "Anläggning", "ไซต์", "สถานที่", "Konum", "Lokasyon", "Saha", "Майданчик", "Розташування", "Об'єкт",
         "Địa điểm", "Dia diem", "站点", "位置", "站點", "據點",
     }},
    {PlanColumn::Role, 0,
     {
         "Role", "Function", "Роля", "Funkce", "Rolle", "Funktion", "Ρόλος", "Rol", "Función", "Funcion", "Roll",
         "Rooli", "Rôle", "Fonction", "Uloga", "Szerep", "Szerepkör", "Peran", "Ruolo", "役割", "ロール", "역할",
         "Vaidmuo", "Loma", "Rola", "Papel", "Função", "Funcao", "Роль", "Vloga", "Vai trò", "Vai tro", "บทบาท",
         "角色", "用途",
     }},
    {PlanColumn::Tags, 0,
     {
         "Tags", "Tag", "Етикети", "Štítky", "Stitky", "Schlagwörter", "Ετικέτες", "Etiquetas", "Sildid",
         "Tunnisteet", "Étiquettes", "Etiquettes", "Oznake", "Címkék", "Cimkek", "Etichette", "タグ", "태그",
         "Žymos", "Birkas", "Tagi", "Etichete", "Теги", "Метки", "Značky", "Oznake", "Taggar", "แท็ก",
         "Etiketler", "Мітки", "Thẻ", "标签", "標籤",
     }},
    {PlanColumn::Tenant, 0,
     {
         "Tenant", "Customer", "Client", "Owner", "Клиент", "Zákazník", "Kunde", "Mandant", "Πελάτης", "Cliente",
         "Inquilino", "Klient", "Asiakas", "Locataire", "Klijent", "Ügyfél", "Pelanggan", "テナント", "顧客",
         "테넌트", "고객", "Klientas", "Klients", "Klant", "Kunde", "Klient", "Клиент", "Zákazník", "Stranka",
         "Kund", "ลูกค้า", "Müşteri", "Клієнт", "Khách hàng", "租户", "客户", "租戶", "客戶",
     }},
    {PlanColumn::Gateway, 0,
     {
         "Gateway", "GW", "Default Gateway", "Router", "Шлюз", "Brána", "Standardgateway", "Πύλη", "Puerta de enlace",
         "Pasarela", "Lüüs", "Yhdyskäytävä", "Passerelle", "Pristupnik", "Átjáró", "ゲートウェイ", "게이트웨이",
         "Šliuzas", "Vārteja", "Brama", "Brama domyślna", "Prehod", "Ağ geçidi", "Cổng", "เกตเวย์", "网关", "閘道",
     }},
    {PlanColumn::Vrf, 0, {"VRF", "VRF Name", "Routing Instance"}},
};

// The words, normalised and sorted, built once.
struct Entry {
    std::string word;
    HeaderMeaning meaning;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
        std::vector<Entry> out;
        for (const Words& w : WORDS) {
            for (const std::string_view word : w.words) out.push_back({normalise_header(word), {w.column, w.rank}});
        }
        // A word listed twice keeps its first meaning.
        std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.word < b.word; });
        out.erase(std::unique(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.word == b.word; }),
                  out.end());
        return out;
    }();
    return table;
}

// [SECTION] Normalising

// Lower case for the scripts of the interface languages; other characters
// (CJK, Thai, Korean) have none.
char32_t lower(char32_t c) noexcept {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x130) return U'i';  // Turkish dotted capital I
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) != 0 ? c + 1 : c;
    if (c == 0x1A0 || c == 0x1AF) return c + 1;  // Vietnamese horned O and U
    if (c >= 0x218 && c <= 0x21B) return c | 1u;  // Romanian S and T with comma
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) return c + 0x20;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c == 0x490) return 0x491;
    if (c >= 0x1E00 && c <= 0x1EFF) return c | 1u;
    return c;
}

// Characters that only separate words in a header: blanks, punctuation,
// apostrophes, full-width parentheses.
bool is_separator(char32_t c) noexcept {
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return is_unicode_white_space(c) || c == 0x2019 || c == 0x2018 || c == 0x02BC || c == 0xFF08 || c == 0xFF09 ||
           c == 0x3000 || c == 0x30FB || c == 0xFEFF;
}

// [SECTION] What a column's cells hold

enum class CellKind { Empty, Cidr, Address, Length, Other };

CellKind cell_kind(std::string_view cell) {
    cell = trim_white_space(cell);
    if (cell.empty()) return CellKind::Empty;
    const std::string_view digits = cell.starts_with('/') ? cell.substr(1) : cell;
    if (!digits.empty() && digits.size() <= 3 && std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return CellKind::Length;
    }
    const bool slash = cell.find('/') != std::string_view::npos;
    const auto n = parse_network_notation(cell);
    if (!n) return CellKind::Other;
    if (slash) return CellKind::Cidr;
    // A dotted mask reads as an address too: 255.255.255.0 beside a network
    // column is a mask.
    if (n->is_v4()) {
        const auto bits = mask_prefix_length(n->v4_address());
        if (bits && (*bits >= 8 || *bits == 0)) return CellKind::Length;
    }
    return CellKind::Address;
}

// What most of a column's sample cells hold.
CellKind column_kind(std::size_t column, std::span<const std::vector<std::string>> samples) {
    std::size_t counts[5] = {};
    for (const auto& row : samples) {
        if (column < row.size()) ++counts[static_cast<std::size_t>(cell_kind(row[column]))];
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < 5; ++k) {
        if (counts[k] > counts[best] || (best == 0 && counts[k] > 0)) best = k;
    }
    return static_cast<CellKind>(best);
}

}  // namespace

std::string_view plan_column_name(PlanColumn column) noexcept {
    switch (column) {
        case PlanColumn::Network: return "prefix";
        case PlanColumn::Mask: return "mask";
        case PlanColumn::Name: return "name";
        case PlanColumn::Description: return "description";
        case PlanColumn::Vlan: return "vlan";
        case PlanColumn::Status: return "status";
        case PlanColumn::Site: return "site";
        case PlanColumn::Role: return "role";
        case PlanColumn::Tags: return "tags";
        case PlanColumn::Tenant: return "tenant";
        case PlanColumn::Gateway: return "gateway";
        case PlanColumn::Vrf: return "vrf";
    }
    return "";
}

std::string normalise_header(std::string_view header) {
    std::string out;
    out.reserve(header.size());
    for (std::size_t i = 0; i < header.size();) {
        char32_t c = 0;
        std::size_t len = decode_utf8_at(header, i, c);
        if (len == 0) {
            // Not UTF-8: kept as it is, so it matches nothing.
            out += header[i];
            ++i;
            continue;
        }
        i += len;
        if (is_separator(c)) continue;
        append_utf8(out, lower(c));
    }
    return out;
}

std::optional<HeaderMeaning> header_meaning(std::string_view header) {
    const std::string key = normalise_header(header);
    if (key.empty()) return std::nullopt;
    const auto& table = entries();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const Entry& e, const std::string& k) { return e.word < k; });
    if (it == table.end() || it->word != key) return std::nullopt;
    return it->meaning;
}

ColumnLayout choose_columns(std::span<const std::string> headers, std::span<const std::vector<std::string>> samples) {
    struct Candidate {
        std::size_t column;
        HeaderMeaning meaning;
    };
    std::vector<Candidate> found;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (const auto m = header_meaning(headers[i])) found.push_back({i, *m});
    }
    // Plainer words first, then the file's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.meaning.rank < b.meaning.rank; });

    ColumnLayout layout;
    std::vector<std::pair<std::size_t, CellKind>> networks;
    for (const Candidate& c : found) {
        if (c.meaning.column == PlanColumn::Network) {
            networks.emplace_back(c.column, column_kind(c.column, samples));
        } else if (!layout.of(c.meaning.column)) {
            layout.set(c.meaning.column, c.column);
        }
    }
    for (const CellKind want : {CellKind::Cidr, CellKind::Address, CellKind::Empty, CellKind::Other}) {
        if (layout.of(PlanColumn::Network)) break;
        for (const auto& [column, kind] : networks) {
            if (kind == want) {
                layout.set(PlanColumn::Network, column);
                break;
            }
        }
    }
    if (!layout.of(PlanColumn::Mask)) {
        for (const auto& [column, kind] : networks) {
            if (kind == CellKind::Length && layout.of(PlanColumn::Network) != column) {
                layout.set(PlanColumn::Mask, column);
                break;
            }
        }
    }
    // A column of nothing but prefix lengths holds no networks.
    if (!layout.of(PlanColumn::Network) && !networks.empty() && !layout.of(PlanColumn::Mask)) {
        layout.set(PlanColumn::Network, networks.front().first);
    }
    return layout;
}

std::vector<RepeatedColumn> repeated_columns(std::span<const std::string> headers) {
    std::vector<RepeatedColumn> out;
    std::vector<std::string> keys;
    keys.reserve(headers.size());
    for (const std::string& h : headers) keys.push_back(normalise_header(h));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].empty()) continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (keys[j] == keys[i]) {
                out.push_back({i, j});
                break;
            }
        }
    }
    return out;
}

std::optional<CsvLayout> detect_csv_layout(std::string_view text) {
    if (text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
    std::size_t start = 0;
    std::vector<std::string_view> fields;
    for (std::size_t line = 0; line < HEADER_SEARCH_LINES && start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view row = text.substr(start, end - start);
        std::optional<CsvLayout> best;
        std::size_t best_fields = 0;
        for (const char d : PLAN_DELIMITERS) {
            split_raw_fields(row, d, fields);
            bool names_network = false;
            for (const std::string_view raw : fields) {
                const auto m = header_meaning(csv_value(raw));
                names_network = names_network || (m && m->column == PlanColumn::Network);
            }
            if (names_network && fields.size() > best_fields) {
                best = CsvLayout{d, line};
                best_fields = fields.size();
            }
        }
        if (best) return best;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace cidrova
