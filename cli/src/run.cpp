// The command line of cidrova-cli: global options, the choice of
// subcommand, help texts, and how results and failures reach the streams.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cli.hpp"
#include "io/file_io.hpp"

#ifndef CIDROVA_VERSION
#define CIDROVA_VERSION "unknown"
#endif

namespace cidrova::cli {

namespace {

constexpr std::string_view PROGRAM = "cidrova-cli";

// The codes of the language list go where "{LANGUAGE CODES}" stands.
constexpr std::string_view PROGRAM_HELP_TEMPLATE =
    "Usage: cidrova-cli [--lang CODE] COMMAND [ARGUMENTS...]\n"
    "\n"
    "Subnet calculations for IPv4 and IPv6 networks.\n"
    "\n"
    "Commands:\n"
    "  calc TEXT [MASK] [--hosts N | --subnets N [--nibble]] [--cloud CLOUD] [--json]\n"
    "        everything about one network\n"
    "  split NETWORK PREFIX [--nibble] [--cloud CLOUD] [--limit N] [--format FORMAT]\n"
    "        the subnets of NETWORK with a longer prefix\n"
    "  vlsm PARENT NAME=HOSTS... [--cloud CLOUD] [--format FORMAT]\n"
    "        named host requirements packed into PARENT\n"
    "  summarise [FILE...] [--ranges] [--format FORMAT]\n"
    "        the fewest routes that cover a list of networks\n"
    "  overlap [FILE...] [--only-overlapping] [--format FORMAT]\n"
    "        how the networks of a list relate, pair by pair\n"
    "  range [SOURCE...] [--format FORMAT]\n"
    "        the fewest networks that cover address ranges\n"
    "  exclude SOURCE... --except SOURCE... [--format FORMAT]\n"
    "        the addresses of some networks without those of others\n"
    "  intersect SOURCE SOURCE... [--format FORMAT]\n"
    "        the addresses that every source holds\n"
    "  free PARENT [SOURCE...] [--prefix N] [--first] [--format FORMAT]\n"
    "        the free space of a network, or its free /N blocks\n"
    "  reverse NETWORK... [--format FORMAT]\n"
    "        the reverse-DNS zones of networks\n"
    "  ula [--count N] [--format FORMAT]\n"
    "        random unique local IPv6 prefixes (RFC 4193)\n"
    "  plan show|check|free|add|export FILE... [OPTIONS]\n"
    "        address plans kept as CSV files: the tree, checks, the next free block\n"
    "  eui64 PREFIX MAC [--json]\n"
    "        the SLAAC and link-local addresses of a MAC address (EUI-64)\n"
    "  nat64 [--extract] PREFIX ADDRESS... [--json]\n"
    "        IPv4 addresses written into a NAT64 prefix (RFC 6052), or read back\n"
    "\n"
    "A network is a CIDR, a bare address, or an IPv4 address and a dotted mask\n"
    "(10.0.0.0/8, 10.0.0.1, '10.0.0.0 255.0.0.0', 10.0.0.0/255.0.0.0). A SOURCE\n"
    "is a network or range written out (10.0.0.1-10.0.0.99), a file of them one\n"
    "per line, or '-' for standard input. A file's invalid line is named by the\n"
    "file and its number (used.txt:12: ...).\n"
    "\n"
    "Options:\n"
    "  --lang CODE   write labels and messages in another language:\n"
    "{LANGUAGE CODES}"
    "  -h, --help    show this help; 'cidrova-cli COMMAND --help' describes COMMAND\n"
    "  --version     show the version\n"
    "\n"
    "FORMAT is text (the default), csv, html or json. csv and html write the\n"
    "same tables as the Export button of the window program.\n"
    "\n"
    "CLOUD is aws, azure, gcp or oci: the subnet rules of Amazon Web Services,\n"
    "Microsoft Azure, Google Cloud or Oracle Cloud (reserved addresses, subnet\n"
    "sizes).\n"
    "\n"
    "Exit status: 0 on success, 1 for invalid input (a network, a count, a file\n"
    "that cannot be read), 2 for a usage error. When the reader of the output\n"
    "goes away (| head) the program stops quietly, by SIGPIPE.\n";

constexpr std::string_view CALC_HELP =
    "Usage: cidrova-cli calc TEXT [MASK] [--hosts N | --subnets N [--nibble]]\n"
    "                        [--cloud CLOUD] [--json]\n"
    "\n"
    "Everything about the network of an IPv4 or IPv6 address, one 'Label: value'\n"
    "line per detail.\n"
    "\n"
    "TEXT is an address with an optional /PREFIX (192.168.1.130/26, 2001:db8::1/64).\n"
    "An IPv4 address may take a dotted mask instead, after a '/' or as a second\n"
    "argument or after a blank in TEXT: 192.168.1.130/255.255.255.192 and\n"
    "192.168.1.130 255.255.255.192 are 192.168.1.130/26; the mask's one bits must\n"
    "be contiguous.\n"
    "Without a prefix an IPv4 address is a /32 and an IPv6 address a /128. The\n"
    "host bits of the address are cleared; class, default mask and scope describe\n"
    "the address as given, and so do the lines of what an IPv6 address carries,\n"
    "each only where it applies: the IPv4 address inside an IPv4-mapped,\n"
    "IPv4-compatible, 6to4, Teredo (with the client's port and the flags), NAT64\n"
    "(64:ff9b::/96, and 64:ff9b:1::/48 read as a /96) or ISATAP address, the MAC\n"
    "of an EUI-64 interface identifier, and an interface's link-local and\n"
    "solicited-node addresses. IPv6 networks also say whether their prefix is on\n"
    "a nibble boundary (a multiple of 4 bits), or which boundaries are nearest.\n"
    "\n"
    "Options:\n"
    "  --hosts N       IPv4 only: the smallest network with at least N usable\n"
    "                  hosts; a prefix in TEXT is ignored\n"
    "  --subnets N     the prefix that splits TEXT's network (its prefix is\n"
    "                  required) into at least N subnets\n"
    "  --nibble        IPv6 only, with --subnets: that prefix rounded up to a\n"
    "                  nibble boundary (300 subnets of a /32 are /44s, not /41s)\n"
    "  --cloud CLOUD   the subnet rules of a cloud: aws, azure, gcp or oci. The\n"
    "                  addresses the provider reserves are listed with what each\n"
    "                  is for, the host range and count leave them out, --hosts\n"
    "                  finds the smallest subnet the provider allows, and a\n"
    "                  network of a size it does not allow is an error\n"
    "  --json          one JSON object instead of the text lines; keys: cidr,\n"
    "                  version, network, prefix, first_host, last_host,\n"
    "                  last_address, broadcast, netmask, wildcard, hex_mask,\n"
    "                  total_addresses, usable_hosts, class, default_mask, scope,\n"
    "                  expanded, interface_id, cloud, reserved, nibble_boundary,\n"
    "                  nibble_rounded_from, ipv4_mapped, ipv4_compatible, 6to4,\n"
    "                  teredo, nat64, nat64_local_use, isatap, mac, link_local,\n"
    "                  solicited_node (counts as decimal strings, values that do\n"
    "                  not apply as null)\n"
    "\n"
    "Examples:\n"
    "  cidrova-cli calc 192.168.1.130/26\n"
    "  cidrova-cli calc 192.168.1.130 255.255.255.192\n"
    "  cidrova-cli calc 10.0.0.1 --hosts 500 --json\n"
    "  cidrova-cli calc 172.16.0.0/16 --subnets 12\n"
    "  cidrova-cli calc 2001:db8::/32 --subnets 300 --nibble\n"
    "  cidrova-cli calc 10.0.0.0/24 --cloud aws\n"
    "  cidrova-cli calc 2001:0:4136:e378:8000:63bf:3fff:fdd2\n";

constexpr std::string_view SPLIT_HELP =
    "Usage: cidrova-cli split NETWORK PREFIX [--nibble] [--cloud CLOUD] [--limit N]\n"
    "                         [--format text|csv|html|json]\n"
    "\n"
    "Every subnet of NETWORK (a CIDR, or an IPv4 address and a dotted mask) with\n"
    "prefix length PREFIX (\"26\" or \"/26\"), in ascending order, written as it\n"
    "is made: 10.0.0.0/8 into /30 gives all 4,194,304 lines in constant memory.\n"
    "IPv6 splits of 64 or more bits are refused.\n"
    "\n"
    "  --nibble       IPv6 only: PREFIX rounded up to a nibble boundary (a\n"
    "                 multiple of 4 bits), said on standard error when it moves\n"
    "  --cloud CLOUD  the subnet rules of a cloud (aws, azure, gcp, oci): a\n"
    "                 PREFIX the provider does not allow is refused, and the host\n"
    "                 columns leave out the addresses it reserves\n"
    "  --limit N      only the first N subnets (a whole number, 0 or more)\n"
    "\n"
    "  text   one CIDR per line (the default)\n"
    "  csv    the subnet table: #, Network, First Host, Last Host, Broadcast (IPv4\n"
    "         only), Hosts\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with network, first_host, last_host, broadcast\n"
    "         (null for IPv6, /31 and /32) and usable_hosts\n"
    "\n"
    "Example:\n"
    "  cidrova-cli split 192.168.1.0/24 26\n"
    "  cidrova-cli split 10.0.0.0/8 24 --limit 10\n"
    "  cidrova-cli split 2001:db8::/32 41 --nibble --limit 3\n";

constexpr std::string_view VLSM_HELP =
    "Usage: cidrova-cli vlsm PARENT NAME=HOSTS... [--cloud CLOUD]\n"
    "                        [--format text|csv|html|json]\n"
    "\n"
    "Gives every requirement the smallest block that holds its hosts inside the\n"
    "IPv4 network PARENT (ADDRESS/PREFIX, or an address and a dotted mask),\n"
    "largest block first, and lists the space left over. A requirement with an\n"
    "empty name or host count is left out. In csv, a name that begins with =, +,\n"
    "-, @, a tab or a carriage return is written after an apostrophe, so that a\n"
    "spreadsheet shows it rather than running it as a formula.\n"
    "\n"
    "  --cloud CLOUD  the subnet rules of a cloud (aws, azure, gcp, oci): every\n"
    "                 block holds its hosts after the addresses the provider\n"
    "                 reserves and is a subnet size it allows (a few hosts get its\n"
    "                 smallest subnet); more hosts than its largest subnet holds\n"
    "                 are refused\n"
    "\n"
    "  text   one tab-separated line per requirement, in the order given: name,\n"
    "         hosts required, network/prefix, usable hosts, waste; then one line\n"
    "         per free block (the default)\n"
    "  csv    the allocation table: Name, Required, Network, Prefix, Usable, Waste\n"
    "  html   the same table as a web page\n"
    "  json   an object with \"allocations\" and \"free_blocks\"\n"
    "\n"
    "Example:\n"
    "  cidrova-cli vlsm 192.168.1.0/24 Sales=50 Lab=20 Office=10\n";

constexpr std::string_view SUMMARISE_HELP =
    "Usage: cidrova-cli summarise [FILE...] [--ranges] [--format text|csv|html|json]\n"
    "\n"
    "Reads networks and ranges (IPv4 and IPv6, mixed; a CIDR, a bare address, an\n"
    "IPv4 address and a dotted mask, FIRST-LAST) one per line from the files in\n"
    "order, or from standard input when no file is given ('-' also means standard\n"
    "input), and prints the fewest routes that cover exactly the same addresses:\n"
    "IPv4 routes first, each family in ascending order. Lines are trimmed, blank\n"
    "lines skipped, Windows line ends and a byte-order mark accepted; the first\n"
    "line that is none of these forms is an error named by its file and number,\n"
    "and so is an input of more than 256 MiB.\n"
    "\n"
    "  --ranges   the merged address ranges instead of the routes: the runs of\n"
    "             consecutive addresses the list covers, as FIRST-LAST lines\n"
    "             (10.0.0.0-10.0.3.255); csv and html: #, First Address, Last\n"
    "             Address, Total Addresses; json: objects with first_address,\n"
    "             last_address and total_addresses\n"
    "\n"
    "  text   one route per line (the default)\n"
    "  csv    the route table: #, Summary Route, Total Addresses\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with cidr and total_addresses\n"
    "\n"
    "'summarize' is accepted as well.\n"
    "\n"
    "Examples:\n"
    "  printf '192.168.0.0/24\\n192.168.1.0/24\\n' | cidrova-cli summarise\n"
    "  cidrova-cli summarise acl.txt --ranges\n";

constexpr std::string_view OVERLAP_HELP =
    "Usage: cidrova-cli overlap [FILE...] [--only-overlapping] [--format text|csv|html|json]\n"
    "\n"
    "Reads networks like 'summarise' (a range is no network here) and tells how\n"
    "every pair relates: no overlap, one contains the other, or identical. Pairs\n"
    "come in list order:\n"
    "the first network with each later one, then the second, and so on. More\n"
    "than 10,000,000 pairs to list is an error.\n"
    "\n"
    "  --only-overlapping   only the pairs that overlap, in the same order; fast on\n"
    "                       long lists (the full list has n(n-1)/2 pairs)\n"
    "\n"
    "  text   one sentence per pair (the default)\n"
    "  csv    the table: Network A, Network B, Relationship\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with network_a, network_b, relationship\n"
    "         (no_overlap, a_contains_b, b_contains_a, identical) and description\n"
    "\n"
    "Example:\n"
    "  cidrova-cli overlap networks.txt --only-overlapping\n";

// What the set commands print, in every format.
#define CIDROVA_SET_FORMATS                                                      \
    "  text   one network per line (the default)\n"                              \
    "  csv    the table: #, Network, First Address, Last Address, Total Addresses\n" \
    "  html   the same table as a web page\n"                                    \
    "  json   an array of objects with cidr, first_address, last_address and\n"  \
    "         total_addresses (a decimal string)\n"

constexpr std::string_view RANGE_HELP =
    "Usage: cidrova-cli range [SOURCE...] [--format text|csv|html|json]\n"
    "\n"
    "The fewest networks that cover exactly the addresses of the ranges: IPv4\n"
    "first, each family in ascending order. A range is FIRST-LAST, two addresses\n"
    "of one family with the last not below the first (10.0.0.1-10.0.0.99; blanks\n"
    "around the '-' are allowed), or a network (10.0.0.0/8, 192.168.1.7,\n"
    "10.1.0.0 255.255.0.0). A SOURCE is one written out, a file of them one per\n"
    "line, or '-' for standard input, as 'exclude' reads it; without a SOURCE\n"
    "standard input is read.\n"
    "\n" CIDROVA_SET_FORMATS
    "\n"
    "Example:\n"
    "  cidrova-cli range 192.168.1.10-192.168.1.20\n";

constexpr std::string_view EXCLUDE_HELP =
    "Usage: cidrova-cli exclude SOURCE... --except SOURCE... [--format text|csv|html|json]\n"
    "\n"
    "The addresses of the sources before --except without those of the sources\n"
    "after it, as the fewest networks: IPv4 first, each family ascending.\n"
    "\n"
    "A SOURCE is a network or range written out (10.0.0.0/8, 192.168.1.7,\n"
    "10.1.0.0 255.255.0.0, 10.1.0.0/255.255.0.0, 10.0.0.1-10.0.0.99), a file of\n"
    "them one per line, or '-' for standard input (once). A text that reads as a\n"
    "network or range is one even where a file of that name exists: ./NAME names\n"
    "the file. Lines are trimmed, blank lines skipped and Windows line ends\n"
    "accepted; the first line that is none of these forms is an error, and so is\n"
    "an input of more than 256 MiB. Masks must be contiguous.\n"
    "\n"
    "  --except   the sources after it are taken away from those before it\n"
    "\n" CIDROVA_SET_FORMATS
    "\n"
    "Example:\n"
    "  cidrova-cli exclude 0.0.0.0/0 --except 10.0.0.0/8 172.16.0.0/12 192.168.0.0/16\n";

constexpr std::string_view INTERSECT_HELP =
    "Usage: cidrova-cli intersect SOURCE SOURCE... [--format text|csv|html|json]\n"
    "\n"
    "The addresses that every source holds, as the fewest networks: IPv4 first,\n"
    "each family ascending. A SOURCE is read as 'exclude' reads it: a network or\n"
    "range written out, a file of them one per line, or '-' for standard input.\n"
    "\n" CIDROVA_SET_FORMATS
    "\n"
    "Example:\n"
    "  cidrova-cli intersect customers.txt feed.txt\n";

constexpr std::string_view FREE_HELP =
    "Usage: cidrova-cli free PARENT [SOURCE...] [--prefix N] [--first]\n"
    "                        [--format text|csv|html|json]\n"
    "\n"
    "The free space of the network PARENT after the used networks of the\n"
    "sources, which are read as 'exclude' reads them; the parts of used networks\n"
    "outside PARENT do not count. Without a SOURCE nothing is used ('-' reads\n"
    "standard input). PARENT is a CIDR, an IPv4 address and a dotted mask, or a\n"
    "range FIRST-LAST.\n"
    "\n"
    "  --prefix N   every aligned /N block that is wholly free, in ascending\n"
    "               order, instead of the fewest networks; written as they are\n"
    "               found, so millions of them take no more memory than a few;\n"
    "               blocks larger than PARENT are an error\n"
    "  --first      only the first free block (or network); exit status 1 with a\n"
    "               message when there is none\n"
    "\n" CIDROVA_SET_FORMATS
    "\n"
    "Examples:\n"
    "  cidrova-cli free 10.20.0.0/16 used.txt --prefix 27 --first\n"
    "  cidrova-cli free 192.168.0.0/22 192.168.1.0/24\n";

constexpr std::string_view REVERSE_HELP =
    "Usage: cidrova-cli reverse NETWORK... [--format text|csv|html|json]\n"
    "\n"
    "The reverse-DNS zones that together cover exactly each network, one name\n"
    "per line, each ending in '.'. IPv4 prefixes up to /24 give the zones at the\n"
    "first octet boundary at or after the prefix (a /22 gives four /24 zones, a\n"
    "/0 in-addr.arpa.); /25 to /31 give the classless name of RFC 2317\n"
    "(128/26.1.168.192.in-addr.arpa.); a /32 the address's own name. IPv6 goes\n"
    "by nibbles under ip6.arpa. the same way (a /35 gives two /36 zones). A\n"
    "NETWORK is a CIDR, a bare address, or an IPv4 address and a dotted mask.\n"
    "\n"
    "  text   one zone per line (the default)\n"
    "  csv    the table: Network, Reverse Zone\n"
    "  html   the same table as a web page\n"
    "  json   an array of objects with network and zone\n"
    "\n"
    "Example:\n"
    "  cidrova-cli reverse 192.168.0.0/22 2001:db8::/35\n";

constexpr std::string_view ULA_HELP =
    "Usage: cidrova-cli ula [--count N] [--format text|csv|html|json]\n"
    "\n"
    "Unique local IPv6 prefixes (RFC 4193): fd00::/8 and a 40-bit global ID from\n"
    "the system's random source, one /48 for each site. The prefixes of one run\n"
    "are all different.\n"
    "\n"
    "  --count N   how many prefixes, a whole number from 1 to 1,000,000\n"
    "              (default 1)\n"
    "\n" CIDROVA_SET_FORMATS
    "\n"
    "Example:\n"
    "  cidrova-cli ula --count 3\n";

#undef CIDROVA_SET_FORMATS

constexpr std::string_view PLAN_HELP =
    "Usage: cidrova-cli plan show FILE [--format text|csv|html|json]\n"
    "       cidrova-cli plan check FILE... [--strict] [--ignore CODE,...]\n"
    "                   [--max-utilisation PERCENT] [--format text|json]\n"
    "       cidrova-cli plan free FILE --under BLOCK [--prefix N] [--first]\n"
    "                   [--format FORMAT]\n"
    "       cidrova-cli plan add FILE [--under BLOCK] (--prefix N | --network CIDR)\n"
    "                   --name TEXT [--vlan ID] [--status STATUS] [--site TEXT]\n"
    "                   [--role TEXT] [--description TEXT]\n"
    "       cidrova-cli plan export FILE --to netbox|json|html|markdown\n"
    "\n"
    "An address plan is a CSV file with one row per block. Its network column is\n"
    "found by its header (prefix, network, subnet, cidr, address, in any case and\n"
    "in the words of the 33 interface languages), or an address column beside a\n"
    "mask column; name, description, vlan, status, site, role, tags, tenant,\n"
    "gateway and vrf columns are read, all others kept as they are. Comma,\n"
    "semicolon and tab delimiters, a byte-order mark, CRLF line ends and quoted\n"
    "line breaks are read. The tree comes from containment, one tree per VRF.\n"
    "BLOCK is a network of the plan or the name of one block; FILE may be '-'\n"
    "(standard input) except for add.\n"
    "\n"
    "  show     the tree with each block's use and the free blocks among its\n"
    "           children; csv and html: Depth, Network, Name, Status, VLAN,\n"
    "           Site, Role, Description, Used; json: every block with its parent,\n"
    "           fields, figures and free blocks (see cidrova-cli(1))\n"
    "  check    each finding as 'FILE:LINE: error|warning: message [CODE]', or a\n"
    "           JSON array; exit status 0 without errors, 1 with errors, 2 when a\n"
    "           FILE cannot be read\n"
    "    --strict                   warnings count as errors\n"
    "    --ignore CODE,...          leave out the findings of these codes\n"
    "    --max-utilisation PERCENT  a block fuller than this is reported\n"
    "                               (default 90)\n"
    "  free     the free space under BLOCK, as 'free' writes it\n"
    "    --under BLOCK   the block\n"
    "    --prefix N      every free /N block instead of the fewest networks\n"
    "    --first         only the first\n"
    "  add      adds a block and rewrites FILE in place, atomically: only the new\n"
    "           row changes (and the header, when FILE lacks a column for a field\n"
    "           given); a FILE that does not exist is a new plan. Prints the block.\n"
    "    --under BLOCK       the parent; without it a top-level block\n"
    "    --prefix N          the first free /N under BLOCK\n"
    "    --network CIDR      this network\n"
    "    --name TEXT         the new row's name; --vlan, --status (container,\n"
    "                        active, reserved or deprecated), --site, --role and\n"
    "                        --description fill its other fields\n"
    "  export   the plan for another program\n"
    "    --to netbox|json|html|markdown   NetBox's prefix import (CSV), the JSON\n"
    "                        or HTML of show, or a Markdown table\n"
    "\n"
    "Codes: bad-network, host-bits, duplicate-network, invalid-vlan (errors);\n"
    "duplicate-vlan, duplicate-name, unknown-status, nibble-boundary,\n"
    "over-utilised, holds-active, missing-network, repeated-column (warnings).\n"
    "\n"
    "Examples:\n"
    "  cidrova-cli plan show plan.csv\n"
    "  cidrova-cli plan add plan.csv --under Berlin --prefix 24 --name Printers\n"
    "  cidrova-cli plan check plans/*.csv --strict\n";
constexpr std::string_view EUI64_HELP =
    "Usage: cidrova-cli eui64 PREFIX MAC [--json]\n"
    "\n"
    "The modified EUI-64 interface identifier of a MAC address (RFC 4291\n"
    "appendix A: ff:fe put in its middle, the universal/local bit inverted), the\n"
    "address a host with that MAC forms in the IPv6 PREFIX by stateless\n"
    "autoconfiguration (SLAAC), and its link-local address. PREFIX is /64 or\n"
    "shorter; a shorter prefix stands for its first /64. MAC is written\n"
    "00:1a:2b:3c:4d:5e, 00-1A-2B-3C-4D-5E, 001a.2b3c.4d5e or 001a2b3c4d5e. A\n"
    "multicast MAC (its group bit set) names no interface and is refused.\n"
    "\n"
    "  --json   one JSON object with mac, interface_id, address and link_local\n"
    "\n"
    "Example:\n"
    "  cidrova-cli eui64 2001:db8:1:2::/64 00:1a:2b:3c:4d:5e\n";

constexpr std::string_view NAT64_HELP =
    "Usage: cidrova-cli nat64 [--extract] PREFIX ADDRESS... [--json]\n"
    "\n"
    "The IPv6 address of each IPv4 ADDRESS under the NAT64 PREFIX, laid out as\n"
    "RFC 6052 section 2.2 does for prefixes of 32, 40, 48, 56, 64 and 96 bits:\n"
    "bits 64 to 71 are zero, so the IPv4 address is cut around them where the\n"
    "prefix is 40 to 56 bits long. A /96 is written with the IPv4 address dotted\n"
    "(64:ff9b::192.0.2.33). The well-known prefix is 64:ff9b::/96; networks of\n"
    "their own use 64:ff9b:1::/48 (RFC 8215) or a prefix of theirs.\n"
    "\n"
    "  --extract   the other way: the IPv4 address inside each IPv6 ADDRESS, which\n"
    "              must lie in PREFIX with bits 64 to 71 zero\n"
    "  --json      an array of objects with prefix, ipv4 and ipv6\n"
    "\n"
    "Examples:\n"
    "  cidrova-cli nat64 64:ff9b::/96 192.0.2.33\n"
    "  cidrova-cli nat64 2001:db8:100::/40 192.0.2.33\n"
    "  cidrova-cli nat64 --extract 2001:db8:100::/40 2001:db8:1c0:2:21::\n";

using Command = Result (*)(const Args&, const Context&);

struct CommandEntry {
    std::string_view name;
    Command run;
    unsigned options;
    std::string_view help;
};

constexpr CommandEntry COMMANDS[] = {
    {"calc", run_calc, OPT_HOSTS | OPT_SUBNETS | OPT_JSON | OPT_CLOUD | OPT_NIBBLE, CALC_HELP},
    {"split", run_split, OPT_FORMAT | OPT_LIMIT | OPT_CLOUD | OPT_NIBBLE, SPLIT_HELP},
    {"vlsm", run_vlsm, OPT_FORMAT | OPT_CLOUD, VLSM_HELP},
    {"summarise", run_summarise, OPT_FORMAT | OPT_RANGES, SUMMARISE_HELP},
    {"summarize", run_summarise, OPT_FORMAT | OPT_RANGES, SUMMARISE_HELP},
    {"overlap", run_overlap, OPT_FORMAT | OPT_ONLY_OVERLAPPING, OVERLAP_HELP},
    {"range", run_range, OPT_FORMAT, RANGE_HELP},
    {"exclude", run_exclude, OPT_FORMAT | OPT_EXCEPT, EXCLUDE_HELP},
    {"intersect", run_intersect, OPT_FORMAT, INTERSECT_HELP},
    {"free", run_free, OPT_FORMAT | OPT_PREFIX | OPT_FIRST, FREE_HELP},
    {"reverse", run_reverse, OPT_FORMAT, REVERSE_HELP},
    {"ula", run_ula, OPT_FORMAT | OPT_COUNT, ULA_HELP},
    {"plan", run_plan,
     OPT_FORMAT | OPT_PREFIX | OPT_FIRST | OPT_UNDER | OPT_NETWORK | OPT_NAME | OPT_VLAN | OPT_STATUS | OPT_SITE |
         OPT_ROLE | OPT_DESCRIPTION | OPT_TO | OPT_STRICT | OPT_IGNORE | OPT_MAX_UTILISATION,
     PLAN_HELP},
    {"eui64", run_eui64, OPT_JSON, EUI64_HELP},
    {"nat64", run_nat64, OPT_JSON | OPT_EXTRACT, NAT64_HELP},
};

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& c : COMMANDS) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

int report(int err_fd, const Failure& f, std::string_view command) {
    std::string text;
    if (f.kind != Failure::Kind::Sentence) {
        text += PROGRAM;
        text += ": ";
    }
    text += f.message;
    text += '\n';
    if (f.kind == Failure::Kind::Usage) {
        text += "Try '";
        text += PROGRAM;
        if (!command.empty()) {
            text += ' ';
            text += command;
        }
        text += " --help'.\n";
    }
    // Nowhere is left to tell of a message that cannot be written.
    static_cast<void>(write_all(err_fd, text));
    return f.status();
}

// Every language code, in the list's order, separated by spaces.
std::string language_codes() {
    std::string codes;
    for (std::size_t i = 0; i < LANG_COUNT; ++i) {
        if (i > 0) codes += ' ';
        codes += lang_code(static_cast<Lang>(i));
    }
    return codes;
}

// The program's help with the language codes filled in, wrapped under the
// description of --lang in lines of at most 76 columns.
const std::string& program_help() {
    static const std::string help = [] {
        constexpr std::string_view INDENT = "                ";
        constexpr std::size_t WIDTH = 76;
        std::string lines;
        std::string line(INDENT);
        std::string words = language_codes() + " (default " + std::string(lang_code(Lang::En)) + ")";
        for (std::size_t start = 0; start < words.size();) {
            // "(default en)" stays in one piece.
            const std::size_t stop =
                words[start] == '(' ? words.size() : std::min(words.find(' ', start), words.size());
            const std::string_view word = std::string_view(words).substr(start, stop - start);
            start = stop + 1;
            if (line.size() > INDENT.size() && line.size() + 1 + word.size() > WIDTH) {
                lines.append(line).append("\n");
                line = INDENT;
            }
            if (line.size() > INDENT.size()) line += ' ';
            line += word;
        }
        lines.append(line).append("\n");
        std::string text(PROGRAM_HELP_TEMPLATE);
        const std::string_view mark = "{LANGUAGE CODES}";
        text.replace(text.find(mark), mark.size(), lines);
        return text;
    }();
    return help;
}

Failure write_failure(std::error_code error) {
    return Failure{Failure::Kind::Input, "cannot write the output: " + error.message()};
}

// Help and version texts: written whole, with the same ending as a
// command's output when they cannot be.
int finish_text(int out_fd, int err_fd, std::string_view text) {
    const auto written = write_all(out_fd, text);
    if (written) return STATUS_OK;
    if (written.error() == std::errc::broken_pipe) return STATUS_CLOSED_PIPE;
    return report(err_fd, write_failure(written.error()), {});
}

std::expected<Lang, Failure> resolve_lang(std::optional<std::string_view> code) {
    if (!code) return Lang::En;
    const Lang lang = lang_from_code(*code);
    if (lang_code(lang) != *code) {
        return usage_error("unknown language " + quoted(*code) + " (" + language_codes() + ")");
    }
    return lang;
}

}  // namespace

int run(std::span<const std::string_view> args, int in_fd, int out_fd, int err_fd) {
    // Global options before the command.
    std::optional<std::string_view> lang;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") return finish_text(out_fd, err_fd, program_help());
        if (a == "--version") return finish_text(out_fd, err_fd, std::string(PROGRAM) + " " + CIDROVA_VERSION + "\n");
        const auto lang_option = take_lang_option(args, i, lang);
        if (!lang_option) return report(err_fd, lang_option.error(), {});
        if (*lang_option) continue;
        if (a.size() > 1 && a[0] == '-') {
            return report(err_fd, Failure{Failure::Kind::Usage, "unknown option " + quoted(a)}, {});
        }
        break;
    }
    if (i == args.size()) return report(err_fd, Failure{Failure::Kind::Usage, "no command given"}, {});

    const std::string_view name = args[i];
    const CommandEntry* command = find_command(name);
    if (command == nullptr) {
        return report(err_fd, Failure{Failure::Kind::Usage, "unknown command " + quoted(name)}, {});
    }
    const auto rest = args.subspan(i + 1);
    if (wants_help(rest)) return finish_text(out_fd, err_fd, command->help);

    const auto parsed = parse_args(rest, command->options, lang);
    if (!parsed) return report(err_fd, parsed.error(), name);
    const auto chosen = resolve_lang(parsed->lang);
    if (!chosen) return report(err_fd, chosen.error(), name);

    Output out(out_fd);
    std::string notes;
    const Context ctx{strings_for(*chosen), out, in_fd, &notes};
    const Result result = command->run(*parsed, ctx);
    // A reader that has gone cares for neither the rest nor a message.
    if (!out.finish() && out.error() == std::errc::broken_pipe) return STATUS_CLOSED_PIPE;
    if (!result && result.error().kind == Failure::Kind::Findings) {
        // The findings are the result: written out, then the status that
        // tells what they hold; messages (files that could not be read)
        // go to standard error as they are.
        static_cast<void>(write_all(err_fd, result.error().message));
        if (!out.failed()) return result.error().status();
    } else if (!result) {
        return report(err_fd, result.error(), name);
    }
    if (out.failed()) return report(err_fd, write_failure(out.error()), {});
    static_cast<void>(write_all(err_fd, notes));
    return STATUS_OK;
}

}  // namespace cidrova::cli
