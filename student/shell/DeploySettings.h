#pragma once
// Deployment values of the student program: the configuration host of each
// environment and the built-in service addresses. They live in
// "student_deploy.ini" beside the program; the copy compiled into the program
// is used when that file is missing or lacks a value.

#include <QString>

namespace DeploySettings {

QString fileName();                                  // "student_deploy.ini"
// The folder the file is read from; empty (the default) is the program's
// folder. Tests point it at a folder of their own.
void setFolder(const QString &folder);
QString configHost(const QString &env);              // "online", "beta" or "dev"
// Origin of the update service of an environment ([updateHost]).
QString updateHost(const QString &env);
QString defaultAddress(const QString &name);         // "ReqInter", "StartPage", "BossLink"

// "https://" + host of the environment + "/vivadazive/api/course/init".
// "beta" and "dev" (exact spelling) pick their hosts; anything else is online.
QString configUrl(const QString &env);

}  // namespace DeploySettings
