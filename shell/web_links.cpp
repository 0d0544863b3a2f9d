/*
 * Keeps the menus' fixed web addresses in one ordered table and opens an entry by handing its url
 * to open_url. Provinces are read by a range-checked index, and the three tool and help entries by
 * fixed positions just past the provinces.
 */
#include "shell/web_links.h"

#include "shell/launch.h"

namespace shell {
namespace {

// Positions 22, 23 and 24; they hold only while the table lists exactly province_count provinces
// first, so adding a province means changing province_count too.
constexpr int sogou_index = province_count;
constexpr int jidian_index = province_count + 1;
constexpr int home_index = province_count + 2;

} // namespace

// Built once on the first call and shared by reference afterwards; the row order is the menu order
// that the indices rely on.
const QList<WebLink> &web_links()
{
    // The public-security departments (公安厅) of the provinces.
    static const QList<WebLink> links = {
        {QStringLiteral("吉林省"), QStringLiteral("http://gat.jl.gov.cn/")},
        {QStringLiteral("辽宁省"), QStringLiteral("http://gat.ln.gov.cn/")},
        {QStringLiteral("山西省"), QStringLiteral("http://gat.shanxi.gov.cn/")},
        {QStringLiteral("河北省"), QStringLiteral("http://gat.hebei.gov.cn/")},
        {QStringLiteral("江苏省"), QStringLiteral("http://gat.jiangsu.gov.cn/")},
        {QStringLiteral("浙江省"), QStringLiteral("http://gat.zj.gov.cn/")},
        {QStringLiteral("安徽省"), QStringLiteral("http://gat.ah.gov.cn/")},
        {QStringLiteral("福建省"), QStringLiteral("http://gat.fujian.gov.cn/")},
        {QStringLiteral("江西省"), QStringLiteral("http://gat.jiangxi.gov.cn/")},
        {QStringLiteral("山东省"), QStringLiteral("http://gat.shandong.gov.cn/")},
        {QStringLiteral("河南省"), QStringLiteral("http://gat.henan.gov.cn/")},
        {QStringLiteral("湖北省"), QStringLiteral("http://gat.hubei.gov.cn/")},
        {QStringLiteral("湖南省"), QStringLiteral("http://gat.hunan.gov.cn/")},
        {QStringLiteral("广东省"), QStringLiteral("http://gdga.gd.gov.cn/")},
        {QStringLiteral("海南省"), QStringLiteral("http://ga.hainan.gov.cn/")},
        {QStringLiteral("四川省"), QStringLiteral("http://gat.sc.gov.cn/")},
        {QStringLiteral("贵州省"), QStringLiteral("http://gat.guizhou.gov.cn/")},
        {QStringLiteral("云南省"), QStringLiteral("http://ynga.yn.gov.cn/")},
        {QStringLiteral("陕西省"), QStringLiteral("http://gat.shaanxi.gov.cn/")},
        {QStringLiteral("甘肃省"), QStringLiteral("http://gat.gansu.gov.cn/")},
        {QStringLiteral("青海省"), QStringLiteral("http://gat.qinghai.gov.cn/")},
        {QStringLiteral("黑龙江省"), QStringLiteral("http://gat.hlj.gov.cn/")},
        {QStringLiteral("搜狗拼音下载"), QStringLiteral("https://shurufa.sogou.com/")},
        {QStringLiteral("极点五笔下载"), QStringLiteral("http://www.freewb.org/")},
        {QStringLiteral("官方网站"), QStringLiteral(SCRIVEL_HOME_PAGE)},
    };
    return links;
}

WebLink province_link(int index)
{
    // Outside 0..21 the link is empty, so open_province_site(22) passes "" to open_url, which logs
    // and returns false instead of opening the row at position 22.
    if (index < 0 || index >= province_count)
        return {};
    return web_links().at(index);
}

WebLink sogou_pinyin_link()
{
    // at() with a fixed position is valid only while the table keeps its three rows after the
    // provinces.
    return web_links().at(sogou_index);
}

WebLink jidian_wubi_link()
{
    return web_links().at(jidian_index);
}

WebLink home_page_link()
{
    return web_links().at(home_index);
}

bool open_province_site(int index)
{
    return open_url(province_link(index).url);
}

bool open_sogou_pinyin_download()
{
    return open_url(sogou_pinyin_link().url);
}

bool open_jidian_wubi_download()
{
    return open_url(jidian_wubi_link().url);
}

bool open_home_page()
{
    return open_url(home_page_link().url);
}

} // namespace shell
