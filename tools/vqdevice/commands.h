// The device tool's commands. Each checks all of its input before it writes anything and
// returns the process's exit status.
#pragma once

#include "args.h"

#include "store/store.h"

#include <memory>

namespace vqdevice {

int init_device(const Args& args);
int take_call(const Args& args);
int list_calls(const Args& args);
int clear_calls(const Args& args);
int insert_sim(const Args& args);
int remove_sim(const Args& args);
int list_sim(const Args& args);
int add_sim_entry(const Args& args);
int delete_sim_entry(const Args& args);
int get_registry_value(const Args& args);
int set_registry_value(const Args& args);
int list_outbox(const Args& args);
int list_accounts(const Args& args);
int list_contacts(const Args& args);
int show_contact(const Args& args);
int delete_contact(const Args& args);
int set_contact_field(const Args& args);
int import_contacts(const Args& args);
int export_contacts(const Args& args);
int set_sync_account(const Args& args);
int run_sync(const Args& args);
int follow_phone(const Args& args);

// The device's contact store; null with the message in `error`.
std::shared_ptr<vq::store::Store> open_contacts(std::string& error);

// The demo device's content (init --demo).
int fill_demo_device();
// The demo contacts and the pictures of My Documents.
int demo_contacts();

} // namespace vqdevice
