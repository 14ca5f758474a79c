#pragma once
// "加入维洛拉交流群": the QQ groups the service names, asked for once when the page loads; a tap
// opens the group's card in the QQ client.
#include <memory>
#include <string>
#include <vector>

#include "core/providers/SystemGetQQGroupsProvider.h"
#include "core/records/QQGroupsEntity.h"
#include "shell/ZRBaseTableViewController.h"

class JoinQQGroupViewController : public ZRBaseTableViewController {
public:
    void viewDidLoad() override;

    void initData();
    // Answers whether the card's address was handed to the system.
    bool joinQQGroupWithEntity(const QQGroupsEntity& entity);
    // The group card's address, the code and key percent-encoded as query values.
    static std::string groupCardAddress(const QQGroupsEntity& entity);

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const QQGroupsEntity& groupsEntity() const { return groupsEntity_; }
    const std::shared_ptr<SystemGetQQGroupsProvider>& systemGetQQGroupsProvider() const { return provider_; }

private:
    std::shared_ptr<SystemGetQQGroupsProvider> provider_;
    std::vector<QQGroupsEntity> groupsArray_;
    QQGroupsEntity groupsEntity_;
};
