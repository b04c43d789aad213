// cname.h: the C identifiers of CLU entities, shared by the C generator, the
// pre-linker and the check of the basic library against the runtime.
//
// Every C name is a two-letter prefix for the kind of entity, the converted
// CLU name and, for names that must be unique across modules, a
// discriminator naming the module they belong to.  The runtime's own entry
// points follow the same scheme (OFstring_Dconcat is string$concat,
// AFfile__name__to__string is file_name_to_string), so the scheme is an
// interface and is reproduced exactly.
//
// Converting one identifier (conv): a name without "_" and without
// characters above 127 stays as it is; otherwise "_" is written twice, a
// run of characters above 127 is "_X" followed by four lowercase hex digits
// per character, and a character of 127 or less after such a run is
// preceded by "_A" (a run at the end is not closed).
//
// CLU names come in as 16-bit text, C names go out as ASCII.  Operation
// names lose a leading "%" (a hidden cluster operation) everywhere except
// in inline-macro names; record, struct, oneof and variant operations are
// reached through one entry per kind (get_x is get, make_x is make), except
// in the instance names of the operation table.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace norva::cname {

// The signals of the decoders and of g_cluname_split.
struct bad_format {};
struct illegal_char {};

// The name of the own-initialisation operation that the compiler makes for
// a cluster with own variables.
inline constexpr std::u16string_view INITOWN = u"#initown";

// conv of one CLU identifier.
std::string conv_idn_j10n(std::u16string_view idn);

// Discriminators: the module an own variable, entry pointer or type id
// belongs to.
std::string disc_apply(std::u16string_view p);                      // "_IN" p
std::string disc_cluster(std::u16string_view t);                    // "_IN_C" t
std::string disc_op(std::u16string_view t, std::u16string_view op); // "_IN" t "_D" op

// Routines.
std::string conv_appfun(std::u16string_view p);                        // "AF" p
std::string conv_opfun(std::u16string_view t, std::u16string_view op); // "OF" t "_D" op
std::string conv_initfun(std::u16string_view t);                       // "IF_IN_C" t
std::string conv_opmac(std::u16string_view t, std::u16string_view op); // "OM" t "_D" op

// Variables.  `parmed`: the routine has formal parameters, its own or its
// cluster's, so its own variables and flag carry its discriminator.
std::string conv_localvar(std::u16string_view v);
std::string conv_ownvar_app(std::u16string_view v, std::u16string_view p, bool parmed);
std::string conv_ownvar_op(std::u16string_view v, std::u16string_view t, std::u16string_view op,
                           bool parmed);
std::string conv_ownvar_clu(std::u16string_view v, std::u16string_view t);
std::string conv_initvar_app(std::u16string_view p, bool parmed);
std::string conv_initvar_op(std::u16string_view t, std::u16string_view op, bool parmed);
std::string conv_initvar_clu(std::u16string_view t);
std::string conv_entptr_app(int n, std::u16string_view p);
std::string conv_entptr_op(int n, std::u16string_view t, std::u16string_view op);
std::string conv_tidvar_app(int n, std::u16string_view p);
std::string conv_tidvar_op(int n, std::u16string_view t, std::u16string_view op);

// Instance n of a routine in the operation table of a program.
std::string conv_appent(int n, std::u16string_view p);
std::string conv_opent(int n, std::u16string_view t, std::u16string_view op);

// A CLU routine name: the parts before and after its first "$"; bad_format
// when there is none.
std::pair<std::u16string, std::u16string> g_cluname_split(std::u16string_view name);
// The C name of a routine named "t$op" or "p".
std::string g_name_routine(std::u16string_view name);

// The inverse of conv: "__" is "_", a "_X" run of four hex digits per
// character up to 0x7E7E (illegal_char above) ended by "_A" or the end;
// anything else after "_" is bad_format.  decode_var drops the two-letter
// prefix first.
std::u16string decode_idn(std::string_view c_name);
std::u16string decode_var(std::string_view c_name);

} // namespace norva::cname
