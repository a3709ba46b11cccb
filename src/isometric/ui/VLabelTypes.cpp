// VLabel: its message types, the table of message type names to their codes.
#include "isometric/ui/VLabel.h"

const std::map<std::string, std::int32_t>& VLabel::typeConversion() {
    static const std::map<std::string, std::int32_t> table{
        {"normal", MSG_TYPE_NORMAL},     {"warning", MSG_TYPE_WARNING},   {"danger", MSG_TYPE_DANGER},
        {"endamage", MSG_TYPE_ENDAMAGE}, {"pldamage", MSG_TYPE_PLDAMAGE}, {"enhealth", MSG_TYPE_ENHPS},
        {"bonus", MSG_TYPE_BONUS}};
    return table;
}
