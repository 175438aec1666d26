export interface Tenant {
  id: string;
  name: string;
}

export interface Member {
  id: string;
  fullName: string;
  email: string;
  /** A key of the role table; the service may hold another text. */
  role: string;
  isOwner: boolean;
}

export interface Invite {
  /** The invited address; it also names the invitation in request paths. */
  receiver: string;
}
