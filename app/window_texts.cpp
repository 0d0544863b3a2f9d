/*
 * Builds the conduct rules as one string with CR LF line ends: the heading indented by 26 spaces,
 * two empty lines, then eight numbered rules with one empty line between each pair.
 */
#include "app/window_texts.h"

#include <QStringList>

namespace window_texts {

QString conduct_rules()
{
    const QString crlf = QStringLiteral("\r\n");
    // The fourth rule is broken over two lines, and its second line is indented by six spaces.
    const QStringList rules = {
        QStringLiteral("（一）坚持四项基本原则，拥护改革开放政策，模范遵守国家法律、法规。"),
        QStringLiteral(
            "（二）依法执法，执法严明，严格执行公安法律、法规、规章和有关政策，及时查处和坚决制止违法行为。"),
        QStringLiteral("（三）坚持原则，秉公办事，执行公安公务要出示公安证件，说明身份，不准超越执法职权范围，"
                       "不准在非公务场合使用公安证件。"),
        QStringLiteral(
            "（四）遵守纪律，廉洁奉公，不准利用职权谋取私利，不准接受礼品、礼金、证券、信用卡，不准接受宴请，")
            + crlf + QString(6, u' ')
            + QStringLiteral(
                "不准接受邀请参与高消费活动，不准私自使用被检查单位的车辆，不准在被检查单位报销个人费用。"),
        QStringLiteral("（五）保守公安秘密，为举报者保密，不准泄露被检查单位的商业秘密。"),
        QStringLiteral("（六）文明执法，仪容整洁，尊重被检查单位。"),
        QStringLiteral("（七）热情接待群众，做好法律宣传、咨询服务，积极帮助群众解决实际问题。"),
        QStringLiteral("（八）办理的事项与公安警员本人或者其近亲属有直接利害关系的，应当回避。"),
    };
    // Heading, two empty lines, then the rules one empty line apart.
    return QString(26, u' ') + QStringLiteral("公安办案人员准则") + crlf + crlf + crlf + rules.join(crlf + crlf);
}

} // namespace window_texts
